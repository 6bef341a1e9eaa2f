#pragma once
// Reading an HTTP/1.1 reply as it arrives from the DevTools endpoint.
#include <string>

namespace bridge {

// True once the reply holds its whole body as its headers announce it
// (Content-Length, or the last chunk); a reply that announces neither ends
// when the peer closes.
bool ReplyComplete(const std::string& reply);

// Takes the body out of a whole HTTP reply (chunks joined, cut to its
// Content-Length); false unless the status is 200 and the body is whole.
bool BodyOfReply(const std::string& reply, std::string* body);

}  // namespace bridge
