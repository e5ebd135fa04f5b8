// Lays out an exchange database the way the program does (the three tables
// with the Jet kinds as declared types, the offer rows written in order) and
// reads LoadTable back. For tests and benchmarks.
#pragma once

#include "exchangecontent.h"

#include <string>

namespace brimloload::check {

// Creates (or replaces) the file at path with empty ContainerTable,
// BoxDataTable and LoadTable and writes the offer rows. Returns an empty text
// on success, else what failed.
std::string writeExchangeFile(const std::string& path, const std::vector<ContainerRow>& containers,
                              const std::vector<BoxRow>& boxes);

// Reads the offer rows (ContainerTable, BoxDataTable) and LoadTable of an
// exchange file; fills error on failure.
ExchangeContent readExchangeFile(const std::string& path, std::string& error);

// Reads LoadTable in ascending ID; fills error on failure.
std::vector<LoadRow> readLoadTable(const std::string& path, std::string& error);

} // namespace brimloload::check
