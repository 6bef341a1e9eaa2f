#pragma once
#include <string>

// Writes every byte to the descriptor, going on after a short write or an
// interrupted one. False, with errno set, when the descriptor refuses.
bool WriteAllBytes(int fd, const std::string& bytes);
