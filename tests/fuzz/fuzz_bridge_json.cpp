// The browser bridge's reading of the DevTools page list (JSON): the parse
// tree and the front document it picks.
#include "FrontDocument.h"
#include "FuzzSupport.h"
#include "Json.h"
#include "core/TextHelpers.h"

namespace {

bool IsUtf8(const std::string& text) { return DropInvalidUtf8(text) == text; }

// Every decoded string is valid UTF-8, however the document wrote it.
void CheckStrings(const bridge::JsonValue& value)
{
    if (value.kind == bridge::JsonValue::Kind::String) FUZZ_CHECK(IsUtf8(value.text));
    for (const auto& item : value.items) CheckStrings(item);
    for (const auto& member : value.members) {
        FUZZ_CHECK(IsUtf8(member.first));
        CheckStrings(member.second);
    }
}

bool HasControl(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const std::string document = fuzz::Bytes(data, size);
    bridge::JsonValue value;
    if (bridge::ParseJson(document, &value)) CheckStrings(value);

    bridge::Document front;
    if (bridge::FrontDocumentFromList(document, &front)) {
        FUZZ_CHECK(!front.url.empty() && !HasControl(front.url));
        FUZZ_CHECK(!HasControl(front.title));
    }
    return 0;
}
