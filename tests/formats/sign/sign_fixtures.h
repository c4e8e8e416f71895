// Keys, certificates and key files made by openssl at run time, once per
// test program, in a folder the program owns.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace sign_test {

// Counts a command as run only when its exit status is 0; any other status makes the caller's
// chain fail.
inline bool Run(const std::vector<std::string>& argv) { return test_run::RunProgram(argv).status == 0; }

// Makes every key, certificate and key file in one temporary folder that it owns. Path names a
// file in that folder, and ok is true only when every step of the constructor worked.
struct FIXTURES {
  test_files::TempFolder folder;
  // Set from folder.Path() in the initializer list, so folder must stay declared before dir:
  // members are built in the order they are declared.
  std::string dir;
  bool ok = false;

  // Joins by plain concatenation, so dir must already end with a separator.
  std::string Path(const std::string& name) const { return dir + name; }

  FIXTURES() : dir(folder.Path()) {
    const std::string key = Path("key.pem"), other = Path("other.pem");
    // The && chain stops at the first command that fails, which leaves the later files unmade and
    // ok false. The order is needed: each key comes before the certificates made from it, each PEM
    // certificate comes before its DER copy and the bundle, and the root comes before the
    // certificate it issues.
    ok = Run({"openssl", "genrsa", "-out", key, "2048"}) && Run({"openssl", "genrsa", "-out", other, "2048"}) &&
         Run({"openssl", "req", "-x509", "-new", "-key", key, "-subj", "/CN=Quorvin Test Signer", "-days", "30",
              "-addext", "extendedKeyUsage=codeSigning,1.3.6.1.4.1.311.2.1.21", "-out", Path("cert.pem")}) &&
         Run({"openssl", "x509", "-in", Path("cert.pem"), "-outform", "DER", "-out", Path("cert.der")}) &&
         Run({"openssl", "req", "-x509", "-new", "-key", other, "-subj", "/CN=Other", "-days", "30", "-out",
              Path("other-cert.pem")}) &&
         Run({"openssl", "x509", "-in", Path("other-cert.pem"), "-outform", "DER", "-out", Path("other-cert.der")}) &&
         Run({"openssl", "crl2pkcs7", "-nocrl", "-certfile", Path("other-cert.pem"), "-certfile", Path("cert.pem"),
              "-outform", "DER", "-out", Path("bundle.p7b")}) &&
         Run({"openssl", "crl2pkcs7", "-nocrl", "-outform", "DER", "-out", Path("empty.p7b")}) &&
         // RC4 of the enciphered key files is in the legacy provider.
         Run({"openssl", "rsa", "-provider", "legacy", "-provider", "default", "-in", key, "-outform", "PVK",
              "-passout", "pass:secret", "-out", Path("strong.pvk")}) &&
         Run({"openssl", "rsa", "-provider", "legacy", "-provider", "default", "-in", key, "-outform", "PVK",
              "-pvk-weak", "-passout", "pass:secret", "-out", Path("weak.pvk")}) &&
         Run({"openssl", "rsa", "-in", key, "-outform", "PVK", "-pvk-none", "-out", Path("none.pvk")}) &&
         Run({"openssl", "rsa", "-provider", "legacy", "-provider", "default", "-in", other, "-outform", "PVK",
              "-passout", "pass:secret", "-out", Path("other.pvk")}) &&
         // A private root and a time stamp certificate it issued for the
         // other key.
         Run({"openssl", "genrsa", "-out", Path("root-key.pem"), "2048"}) &&
         Run({"openssl", "req", "-x509", "-new", "-key", Path("root-key.pem"), "-subj", "/CN=Quorvin Test Root",
              "-days", "30", "-out", Path("root-cert.pem")}) &&
         Run({"openssl", "x509", "-in", Path("root-cert.pem"), "-outform", "DER", "-out", Path("root-cert.der")}) &&
         Run({"openssl", "req", "-new", "-key", other, "-subj", "/CN=Quorvin Test Time Stamps", "-out",
              Path("stamps.csr")}) &&
         Run({"openssl", "x509", "-req", "-in", Path("stamps.csr"), "-CA", Path("root-cert.pem"), "-CAkey",
              Path("root-key.pem"), "-set_serial", "7", "-days", "30", "-outform", "DER", "-out",
              Path("stamps-cert.der")});
    // The text copies below read cert.pem, so they are only made when every command worked.
    if (!ok) return;
    // The PEM body alone (base64 text), and the same text in UTF-16.
    const std::string pem = test_files::ReadFile(Path("cert.pem"));
    // begin is the character after the first line, the BEGIN header. end is where the END line
    // starts. body is therefore the base64 lines with their line breaks.
    const size_t begin = pem.find('\n') + 1, end = pem.find("-----END");
    const std::string body = pem.substr(begin, end - begin);
    test_files::WriteFile(Path("cert.b64"), body);
    std::string utf16;
    // Each character is followed by a zero byte, which is little-endian UTF-16 for ASCII text:
    // "MI" becomes 'M', 0, 'I', 0.
    for (char c : body) utf16 += std::string{c, '\0'};
    test_files::WriteFile(Path("cert.u16"), utf16);
  }
};

// A function-local static, built on the first call and shared by every later test in the program.
// A failed build is not retried, and each later call sees the same ok.
inline const FIXTURES& Fixtures() {
  static FIXTURES fixtures;
  return fixtures;
}

// Tests that need the files start with this. ASSERT_TRUE returns from the test function when ok is
// false, so nothing after it reads missing files.
#define REQUIRE_FIXTURES() \
  ASSERT_TRUE(sign_test::Fixtures().ok) << "openssl could not make the fixtures"

}  // namespace sign_test
