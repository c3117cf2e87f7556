// The LZSS encoder of our own archives: the exact stream Common/DataMgr/Lzss.h
// decodes (4096-byte ring starting with 4078 blanks, references of 3 to 18
// bytes). Greedy matching over hash chains; the same input always gives the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size);
