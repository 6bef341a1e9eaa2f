/*
 * Checks a downloaded update against a detached Ed25519 signature using OpenSSL. The public key
 * arrives as base64 DER, is decoded, and is accepted only as one whole Ed25519 key. The signature
 * file is read under a size cap, the update file is hashed with SHA-256, and that hex digest
 * closes the text UpdateSignedText builds. VerifyUpdateFile runs these steps in that order and
 * stops with a reason at the first failure.
 */
#include "engine/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr size_t kEd25519SignatureSize = 64;
// Larger signature files are rejected while reading, before the exact 64-byte check, so a huge
// file is never read whole.
constexpr size_t kMaxSignatureFileSize = 4096;

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct EncodeCtxDeleter {
    void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

bool DecodeBase64(const std::string& text, std::vector<unsigned char>* bytes)
{
    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (!ctx) return false;
    // Four base64 characters decode to at most three bytes, plus slack: a 60-character key text
    // gives a 48-byte buffer, later cut to the decoded length.
    bytes->assign(text.size() * 3 / 4 + 3, 0);
    int written = 0, tail = 0;
    EVP_DecodeInit(ctx.get());
    if (EVP_DecodeUpdate(ctx.get(), bytes->data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size())) < 0)
        return false;
    // The final call flushes any pending partial group after the bytes already written.
    if (EVP_DecodeFinal(ctx.get(), bytes->data() + written, &tail) != 1) return false;
    bytes->resize(static_cast<size_t>(written + tail));
    return true;
}

PkeyPtr LoadKey(const wxString& publicKey)
{
    // Surrounding blanks and line ends are stripped, so a key pasted with a trailing newline still
    // decodes.
    std::string text = publicKey.Strip(wxString::both).ToStdString();
    std::vector<unsigned char> der;
    if (text.empty() || !DecodeBase64(text, &der) || der.empty()) return nullptr;
    const unsigned char* p = der.data();
    PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    // p must have consumed every decoded byte, so trailing data after the key is refused, as is
    // any key type other than Ed25519.
    if (!key || p != der.data() + der.size() || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

bool ReadSmallFile(const wxString& path, size_t limit, std::string* bytes)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    bytes->clear();
    char buf[4096];
    // gcount covers the short last block that makes read fail at end of file.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes->append(buf, static_cast<size_t>(in.gcount()));
        if (bytes->size() > limit) return false;
    }
    return !in.bad();
}

}  // namespace

std::string UpdateSignedText(const wxString& version, const wxString& build, const wxString& name,
                             const std::string& sha256Hex)
{
    std::string text = "strimora2-update\n";
    for (const wxString& value : {version, build, name}) {
        const wxScopedCharBuffer bytes = value.utf8_str();
        text.append(bytes.data(), bytes.length());
        text += "\n";
    }
    return text + sha256Hex + "\n";
}

bool Sha256HexOfFile(const wxString& path, std::string* hex)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return false;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        if (EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(in.gcount())) != 1) return false;
    if (in.bad()) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return false;
    // Each digest byte becomes two lower-case digits, high nibble first: 0x3f gives "3f".
    static const char* const kHex = "0123456789abcdef";
    hex->clear();
    for (unsigned int i = 0; i < size; ++i) {
        *hex += kHex[digest[i] >> 4];
        *hex += kHex[digest[i] & 15];
    }
    return true;
}

bool IsUsableSigningKey(const wxString& publicKey) { return LoadKey(publicKey) != nullptr; }

bool VerifyUpdateFile(const wxString& publicKey, const wxString& version, const wxString& build,
                      const wxString& name, const wxString& filePath, const wxString& signaturePath,
                      wxString* why)
{
    PkeyPtr key = LoadKey(publicKey);
    if (!key) {
        *why = "the signing key of this build is not a usable Ed25519 public key";
        return false;
    }
    std::string signature;
    if (!ReadSmallFile(signaturePath, kMaxSignatureFileSize, &signature) ||
        signature.size() != kEd25519SignatureSize) {
        *why = "the signature file is missing or malformed";
        return false;
    }
    std::string digest;
    if (!Sha256HexOfFile(filePath, &digest)) {
        *why = "the downloaded file cannot be read";
        return false;
    }
    const std::string text = UpdateSignedText(version, build, name, digest);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself, so no digest type is named and the one-shot
    // EVP_DigestVerify runs over the whole text.
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                               reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
    if (!ok) *why = "the signature does not match the file";
    return ok;
}
