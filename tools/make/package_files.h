// The archive formats of a Debian package: tar (ustar, every member owned
// by root), ar, gzip through zlib at its best compression with no name or
// time, and the MD5 sums of the package's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TarMember {
    std::string path;  // "./usr/bin/x"; a folder's ends with "/"
    std::string bytes;
    unsigned mode;
};

std::string package_tar(const std::vector<TarMember>& members, int64_t mtime);
// An ar archive of (name, bytes) members, as dpkg reads it.
std::string package_ar(const std::vector<std::pair<std::string, std::string>>& members, int64_t mtime);
// 1, or 0 when zlib fails.
int package_gzip(const std::string& bytes, std::string& out);
// The MD5 digest of bytes in lowercase hexadecimal.
std::string package_md5(const std::string& bytes);
