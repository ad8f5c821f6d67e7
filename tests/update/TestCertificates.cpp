/*
 * Builds a throwaway certificate authority and a server certificate it signs, using OpenSSL, and
 * writes both plus the server's private key as PEM files. Each key is a fresh P-256 key from
 * NewKey. NewCertificate fills in the subject, validity and extensions, then signs with the
 * issuer's key or, with no issuer, its own. Every OpenSSL step goes through Require, so the first
 * failing call throws std::runtime_error and the unique_ptr holders free whatever was already
 * made.
 */
#include "tests/update/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void Require(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string("OpenSSL could not ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Require(key != nullptr, "make a key");
  return key;
}

// A certificate for key named commonName, signed by the issuer (itself when there is none), with the
// extensions given as (name, value) in OpenSSL's configuration syntax.
Certificate NewCertificate(const Key& key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                           const std::vector<std::pair<const char*, std::string>>& extensions) {
  // Each certificate made in this process takes the next serial, so no two share one.
  static long serial = 1;
  Certificate certificate(X509_new(), X509_free);
  X509* made = certificate.get();
  // Valid from an hour before now to a day after, so the certificate is already valid when a test
  // uses it.
  Require(made != nullptr && X509_set_version(made, X509_VERSION_3) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(made), serial++) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(made), -3600) != nullptr && X509_gmtime_adj(X509_getm_notAfter(made), 24 * 3600) != nullptr &&
              X509_set_pubkey(made, key.get()) == 1 &&
              X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1,
          "fill a certificate");
  // With no issuer the certificate names itself as issuer and is self-signed.
  X509* signer = issuer != nullptr ? issuer : made;
  Require(X509_set_issuer_name(made, X509_get_subject_name(signer)) == 1, "name the issuer");
  X509V3_CTX context;
  // The context gives the extension code both issuer and subject, which subjectKeyIdentifier=hash
  // and authorityKeyIdentifier=keyid:always take their key ids from.
  X509V3_set_ctx(&context, signer, made, nullptr, nullptr, 0);
  for (const auto& [name, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf(nullptr, &context, name, value.c_str());
    Require(extension != nullptr && X509_add_ext(made, extension, -1) == 1, "add an extension");
    // X509_add_ext keeps its own copy, so each made extension is freed here.
    X509_EXTENSION_free(extension);
  }
  Require(X509_sign(made, issuerKey != nullptr ? issuerKey : key.get(), EVP_sha256()) > 0, "sign a certificate");
  return certificate;
}

template <typename Write>
void WritePem(const std::filesystem::path& path, Write write) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "w"), std::fclose);
  Require(file != nullptr && write(file.get()) == 1, "write a PEM file");
}

}  // namespace

// The authority comes first because the server certificate needs its certificate and key; the
// authority's subjectKeyIdentifier is what keyid:always copies into the server's.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder, const std::string& serverAddress) {
  const Key caKey = NewKey();
  const Certificate ca = NewCertificate(caKey, "Zeltra test authority", nullptr, nullptr,
                                        {{"basicConstraints", "critical,CA:TRUE"}, {"keyUsage", "critical,keyCertSign,cRLSign"},
                                         {"subjectKeyIdentifier", "hash"}});
  const Key serverKey = NewKey();
  // The subjectAltName carries serverAddress as an IP entry, so a client checking the address
  // matches only that one.
  const Certificate server = NewCertificate(serverKey, "Zeltra test mail server", ca.get(), caKey.get(),
                                            {{"basicConstraints", "CA:FALSE"}, {"keyUsage", "critical,digitalSignature"},
                                             {"extendedKeyUsage", "serverAuth"}, {"subjectAltName", "IP:" + serverAddress},
                                             {"authorityKeyIdentifier", "keyid:always"}});
  std::filesystem::create_directories(folder);
  const TestCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
  WritePem(files.caFile, [&](FILE* file) { return PEM_write_X509(file, ca.get()); });
  WritePem(files.certificate, [&](FILE* file) { return PEM_write_X509(file, server.get()); });
  // The key is written without a cipher or passphrase.
  WritePem(files.key, [&](FILE* file) { return PEM_write_PrivateKey(file, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  return files;
}
