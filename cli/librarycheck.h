#pragma once

// What check finds in a library's chain table, told block by block.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/libraryfile.h"

namespace nv::cli {

struct LibraryFinding {
  bool error = true;  // false for a warning
  std::string text;
};

struct ChainTableReport {
  std::vector<LibraryFinding> findings;
  // First blocks of the records whose chains are sound, ascending; the
  // records worth parsing.
  std::vector<std::uint16_t> soundRecords;
  int records = 0;     // entries that start a record
  int usedBlocks = 0;  // entries that are not free
};

// Walks every record's chain as the readers do and stricter: every link in
// 1 ... 3999 and to a block in use that starts no other record, the chain
// ending within kMaxChainBlocks blocks, and no block in two chains. Used
// blocks that no chain reaches are warnings: they waste room but lose
// nothing that could still be read.
[[nodiscard]] ChainTableReport CheckChainTable(const CLibraryFile::Table& table);

}  // namespace nv::cli
