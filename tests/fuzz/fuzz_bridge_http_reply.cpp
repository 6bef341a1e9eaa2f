// The browser bridge's reading of the DevTools endpoint's HTTP reply, and of
// its "host:port" setting.
#include "FuzzSupport.h"
#include "HttpGet.h"
#include "HttpReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const std::string reply = fuzz::Bytes(data, size);
    // The reply as it grows, the way the bridge receives it.
    for (size_t cut : {size / 3, size / 2, size}) bridge::ReplyComplete(reply.substr(0, cut));
    std::string body;
    if (bridge::BodyOfReply(reply, &body)) FUZZ_CHECK(body.size() <= reply.size());

    bridge::Endpoint endpoint;
    if (bridge::ParseEndpoint(reply, &endpoint)) FUZZ_CHECK(!endpoint.host.empty() && !endpoint.port.empty());
    return 0;
}
