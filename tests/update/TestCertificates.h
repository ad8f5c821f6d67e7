#pragma once
#include <filesystem>
#include <string>

// A certificate authority made for one test, and a server certificate it signed, as PEM files.
struct TestCertificates {
  std::filesystem::path caFile;       // the authority's certificate
  std::filesystem::path certificate;  // the server's
  std::filesystem::path key;          // the server's private key
};

// Makes them in folder with the OpenSSL library, the server's certificate for the IP address given.
// Throws std::runtime_error when OpenSSL fails.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder, const std::string& serverAddress = "127.0.0.1");
