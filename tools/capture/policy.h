// The web page's own Content-Security-Policy: the strict policy its server
// is asked to send, with the hashes of the page's inline style and script
// (its first screen) added, so that they run without 'unsafe-inline'.
#pragma once

#include <string>

// The strict policy, without hashes.
extern const char* const kPolicyStrict;

// The SHA-256 of bytes in base64, as a 'sha256-...' source names it.
std::string policy_sha256_base64(const std::string& bytes);

// The policy for page: the strict one with a 'sha256-...' source for each
// inline <style> and <script> (without attributes) in page.
std::string policy_for(const std::string& page);

// The page with "@ZOQDOX_POLICY@" (once) replaced by its policy: 1, or 0
// with why.
int policy_page(const std::string& page, std::string& out, std::string& why);
