/*
 * Wraps the OpenSSL 3 calls signing needs: digests, RC4, RSA signing with PKCS#1 v1.5 padding,
 * recovery of the signed DigestInfo from a signature, and certificate chain checks. Every
 * operation fetches algorithms from one lazily made library context returned by Context(), so each
 * entry point fails cleanly when that context could not be created. RSA_KEY keeps its EVP_PKEY
 * behind a private State together with trimmed copies of the modulus and exponent. Temporary
 * OpenSSL objects are released on every path, through unique_ptr deleters or explicit frees placed
 * after the last use.
 */
#include "formats/sign/sign_crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sign {

namespace {
// The signing code's own library context with its providers; made once.
struct LIBRARY {
  OSSL_LIB_CTX* context = nullptr;
  OSSL_PROVIDER* defaults = nullptr;
  OSSL_PROVIDER* legacy = nullptr;
  // When context creation fails the providers stay null, and Context() then yields null to every
  // caller.
  LIBRARY() {
    context = OSSL_LIB_CTX_new();
    if (context == nullptr) return;
    defaults = OSSL_PROVIDER_load(context, "default");
    // Loading failure leaves legacy null; only the algorithms it supplies then fail to fetch,
    // which Rc4 reports as false.
    legacy = OSSL_PROVIDER_load(context, "legacy");  // RC4; may be missing
  }
  ~LIBRARY() {
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (defaults) OSSL_PROVIDER_unload(defaults);
    if (context) OSSL_LIB_CTX_free(context);
  }
};

OSSL_LIB_CTX* Context() {
  // A function-local static, so the context is built once on first use, and its construction is
  // thread-safe under C++11 rules.
  static LIBRARY library;
  return library.context;
}

// Maps a digest choice to the name EVP_MD_fetch looks up; null for an unknown choice, which Digest
// turns into an empty result.
const char* DigestName(int32_t digest) {
  switch (digest) {
    case kDigestMd5: return "MD5";
    case kDigestSha1: return "SHA1";
    case kDigestSha256: return "SHA256";
    default: return nullptr;
  }
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
}  // namespace

void Wipe(void* bytes, size_t size) {
  // Writes through a volatile pointer so the zeroing counts as observable and is not removed as a
  // dead store before the memory is freed.
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

int32_t DigestLength(int32_t digest) {
  switch (digest) {
    case kDigestMd5: return 16;
    case kDigestSha1: return 20;
    case kDigestSha256: return 32;
    default: return 0;
  }
}

const char* DigestOid(int32_t digest) {
  switch (digest) {
    case kDigestMd5: return "1.2.840.113549.2.5";
    case kDigestSha256: return "2.16.840.1.101.3.4.2.1";
    // kDigestSha1 and every unknown choice share this default identifier.
    default: return "1.3.14.3.2.26";
  }
}

std::vector<uint8_t> Digest(int32_t digest, const uint8_t* data, size_t size) {
  const char* name = DigestName(digest);
  if (name == nullptr || Context() == nullptr) return {};
  // The digest is fetched on every call and freed right after use, so nothing is cached between
  // calls.
  EVP_MD* md = EVP_MD_fetch(Context(), name, nullptr);
  if (md == nullptr) return {};
  std::vector<uint8_t> out(static_cast<size_t>(EVP_MD_get_size(md)));
  unsigned int n = 0;
  // A length other than EVP_MD_get_size's is treated as a failure, like a failed EVP_Digest.
  const bool ok = EVP_Digest(data, size, out.data(), &n, md, nullptr) == 1 && n == out.size();
  EVP_MD_free(md);
  if (!ok) return {};
  return out;
}

bool Rc4(const uint8_t* key, int32_t keyLength, uint8_t* data, size_t size) {
  if (Context() == nullptr || keyLength <= 0) return false;
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(Context(), "RC4", nullptr);
  if (cipher == nullptr) return false;
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  // RC4 takes variable-length keys, so the cipher is first set up without a key, then given the
  // length, then keyed. Keying before setting the length would use the cipher's default key
  // length.
  bool ok = c != nullptr && EVP_DecryptInit_ex2(c, cipher, nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_key_length(c, keyLength) == 1 &&
            EVP_DecryptInit_ex2(c, nullptr, key, nullptr, nullptr) == 1;
  size_t done = 0;
  while (ok && done < size) {
    // EVP_DecryptUpdate takes an int length, so large buffers go through in 1 MiB pieces. Being a
    // stream cipher, each piece must come back at full length.
    const int piece = int(std::min<size_t>(size - done, 1 << 20));
    int n = 0;
    ok = EVP_DecryptUpdate(c, data + done, &n, data + done, piece) == 1 && n == piece;
    done += size_t(piece);
  }
  EVP_CIPHER_CTX_free(c);
  EVP_CIPHER_free(cipher);
  return ok;
}

std::vector<uint8_t> TrimmedBigEndian(const uint8_t* bytes, size_t size, bool littleEndian) {
  std::vector<uint8_t> v(bytes, bytes + size);
  if (littleEndian) std::reverse(v.begin(), v.end());
  size_t zeros = 0;
  while (zeros + 1 < v.size() && v[zeros] == 0) ++zeros;
  v.erase(v.begin(), v.begin() + long(zeros));
  // An empty input still yields one zero byte.
  if (v.empty()) v.push_back(0);
  return v;
}

struct RSA_KEY::State {
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
};

RSA_KEY::RSA_KEY() : state(std::make_unique<State>()) {}
RSA_KEY::~RSA_KEY() = default;

bool RSA_KEY::IsSet() const { return state->key != nullptr; }

int32_t RSA_KEY::Size() const { return IsSet() ? int32_t(EVP_PKEY_get_size(state->key.get())) : 0; }

bool RSA_KEY::Set(const std::vector<uint8_t>* parts) {
  // Cleared first, so a failed Set leaves IsSet() false.
  state->key.reset();
  if (Context() == nullptr) return false;
  static const char* const kNames[8] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                                        OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                                        OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                        OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  BIGNUM* numbers[8] = {};
  bool ok = build != nullptr;
  for (int i = 0; ok && i < 8; ++i) {
    // Secure-heap numbers, released with BN_clear_free below, so private components are zeroed
    // when the numbers are freed.
    numbers[i] = BN_secure_new();
    // An empty part fails the whole key. The loop stops at the first failure, and numbers past it
    // stay null.
    ok = numbers[i] != nullptr && !parts[i].empty() &&
         BN_bin2bn(parts[i].data(), int(parts[i].size()), numbers[i]) != nullptr &&
         OSSL_PARAM_BLD_push_BN(build, kNames[i], numbers[i]) == 1;
  }
  OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(build) : nullptr;
  EVP_PKEY* key = nullptr;
  if (params != nullptr) {
    PkeyCtx c(EVP_PKEY_CTX_new_from_name(Context(), "RSA", nullptr));
    if (c && EVP_PKEY_fromdata_init(c.get()) == 1) EVP_PKEY_fromdata(c.get(), &key, EVP_PKEY_KEYPAIR, params);
    OSSL_PARAM_free(params);
  }
  for (BIGNUM* b : numbers) BN_clear_free(b);
  OSSL_PARAM_BLD_free(build);
  if (key == nullptr) return false;
  state->key.reset(key);
  // The trimmed public parts are stored only after the library accepted the key.
  modulus = TrimmedBigEndian(parts[0].data(), parts[0].size(), false);
  exponent = TrimmedBigEndian(parts[1].data(), parts[1].size(), false);
  return true;
}

bool RSA_KEY::Sign(const uint8_t* digestInfo, size_t size, std::vector<uint8_t>* signature) const {
  if (!IsSet()) return false;
  PkeyCtx c(EVP_PKEY_CTX_new_from_pkey(Context(), state->key.get(), nullptr));
  if (!c || EVP_PKEY_sign_init(c.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(c.get(), RSA_PKCS1_PADDING) != 1)
    return false;
  // A PKCS#1 v1.5 signature is always exactly the modulus length, so the buffer is sized from
  // Size(). Any other length returned counts as failure and clears the output.
  size_t n = size_t(Size());
  signature->assign(n, 0);
  if (EVP_PKEY_sign(c.get(), signature->data(), &n, digestInfo, size) != 1 || n != size_t(Size())) {
    signature->clear();
    return false;
  }
  return true;
}

bool RecoverSigned(const std::vector<uint8_t>& modulus, const std::vector<uint8_t>& exponent,
                   const uint8_t* signature, size_t size, std::vector<uint8_t>* digestInfo) {
  if (Context() == nullptr || modulus.empty() || exponent.empty()) return false;
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  BIGNUM* n = BN_bin2bn(modulus.data(), int(modulus.size()), nullptr);
  BIGNUM* e = BN_bin2bn(exponent.data(), int(exponent.size()), nullptr);
  bool ok = build && n && e && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n) == 1 &&
            OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e) == 1;
  OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(build) : nullptr;
  EVP_PKEY* key = nullptr;
  if (params != nullptr) {
    PkeyCtx c(EVP_PKEY_CTX_new_from_name(Context(), "RSA", nullptr));
    if (c && EVP_PKEY_fromdata_init(c.get()) == 1) EVP_PKEY_fromdata(c.get(), &key, EVP_PKEY_PUBLIC_KEY, params);
    OSSL_PARAM_free(params);
  }
  BN_free(n);
  BN_free(e);
  OSSL_PARAM_BLD_free(build);
  if (key == nullptr) return false;
  std::unique_ptr<EVP_PKEY, PkeyFree> owned(key);
  PkeyCtx c(EVP_PKEY_CTX_new_from_pkey(Context(), key, nullptr));
  if (!c || EVP_PKEY_verify_recover_init(c.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(c.get(), RSA_PKCS1_PADDING) != 1)
    return false;
  size_t outSize = 0;
  // The first call with a null buffer only reports the largest possible output size; the second
  // call fills it.
  if (EVP_PKEY_verify_recover(c.get(), nullptr, &outSize, signature, size) != 1) return false;
  digestInfo->assign(outSize, 0);
  if (EVP_PKEY_verify_recover(c.get(), digestInfo->data(), &outSize, signature, size) != 1) {
    digestInfo->clear();
    return false;
  }
  // The recovered DigestInfo is usually shorter than the size queried first, so the vector is cut
  // to the length actually written.
  digestInfo->resize(outSize);
  return true;
}

namespace {
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct StoreCtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
  void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

// Parses one DER certificate, giving null for empty input, input longer than d2i_X509's long
// length accepts, a parse failure, or unconsumed bytes after the certificate.
std::unique_ptr<X509, X509Free> FromDer(const std::vector<uint8_t>& der) {
  if (der.empty() || der.size() > size_t(INT32_MAX)) return nullptr;
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, long(der.size()));
  // Bytes after the certificate make it another thing.
  if (x != nullptr && p != der.data() + der.size()) {
    X509_free(x);
    return nullptr;
  }
  return std::unique_ptr<X509, X509Free>(x);
}
}  // namespace

bool ChainsToTrustedRoot(const std::vector<uint8_t>& certificate, const std::vector<std::vector<uint8_t>>& others,
                         bool systemStore, const std::string& extraRoots) {
  if (Context() == nullptr) return false;
  auto leaf = FromDer(certificate);
  if (!leaf) return false;
  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  if (!store) return false;
  bool anchors = false;
  // The chain needs at least one trust source: the default paths, the extraRoots PEM file, or
  // both. With neither loaded, the answer is false without any verification.
  if (systemStore && X509_STORE_set_default_paths_ex(store.get(), Context(), nullptr) == 1) anchors = true;
  if (!extraRoots.empty() && X509_STORE_load_file_ex(store.get(), extraRoots.c_str(), Context(), nullptr) == 1)
    anchors = true;
  if (!anchors) return false;
  std::unique_ptr<STACK_OF(X509), StackFree> untrusted(sk_X509_new_null());
  if (!untrusted) return false;
  for (const std::vector<uint8_t>& der : others) {
    auto x = FromDer(der);
    // Certificates that fail to parse are skipped. On a successful push the stack owns the
    // certificate and frees it through StackFree, so the unique_ptr lets go.
    if (x && sk_X509_push(untrusted.get(), x.get()) > 0) x.release();
  }
  std::unique_ptr<X509_STORE_CTX, StoreCtxFree> check(X509_STORE_CTX_new_ex(Context(), nullptr));
  if (!check || X509_STORE_CTX_init(check.get(), store.get(), leaf.get(), untrusted.get()) != 1) return false;
  // Only these untrusted certificates serve as intermediates; roots come from the store alone.
  return X509_verify_cert(check.get()) == 1;
}

}  // namespace sign
