/*
 * Checks a library's chain table without reading any record. Each entry with the record-start bit
 * is followed along its links, and every block reached is claimed for that record in an owners
 * array indexed by block. A chain that loops, leaves the block range, reaches a free block or
 * another record's first block, runs past kMaxChainBlocks, or shares a block with an earlier chain
 * is an error; the blocks claimed before the defect stay claimed. Afterwards each used block that
 * no chain claimed is reported as a warning.
 */
#include "cli/librarycheck.h"

#include <array>

#include "cli/output.h"

namespace nv::cli {
namespace {

// A list of stray blocks names this many before it just counts the rest.
constexpr std::size_t kStrayBlocksNamed = 20;

using Owners = std::array<std::uint16_t, kLibraryTableEntries>;

bool IsBlock(int block) { return block >= kFirstBlock && block <= kLastBlock; }

// Follows the chain from `first`, claiming its blocks in `owners`. Returns
// the defect that ends it, or an empty text for a sound chain.
std::string WalkChain(const CLibraryFile::Table& table, std::uint16_t first, Owners& owners) {
  int block = first;
  for (int length = 1;; ++length) {
    // An owner equal to first means this chain has returned to one of its own blocks; any other
    // owner is a record with a lower first block, because records are walked in ascending order.
    if (owners[block] != 0) {
      return owners[block] == first
                 ? Printf("its chain runs in a loop at block %d", block)
                 : Printf("block %d also belongs to the record at block %d", block, owners[block]);
    }
    owners[block] = first;
    const int next = table[block] & kLinkMask;
    if (next == kEndOfChain) return {};
    if (!IsBlock(next)) return Printf("block %d links to %d, outside %d-%d", block, next, kFirstBlock, kLastBlock);
    if (table[next] == kEntryFree) return Printf("block %d links to the free block %d", block, next);
    if ((table[next] & kRecordStartBit) != 0) {
      return Printf("block %d links to block %d, the first block of another record", block, next);
    }
    // length counts the blocks claimed so far, so a chain of exactly kMaxChainBlocks blocks passes
    // only when its last block ends the chain.
    if (length == kMaxChainBlocks) {
      return Printf("its chain is longer than %d blocks", kMaxChainBlocks);
    }
    block = next;
  }
}

void ReportStrayBlocks(const CLibraryFile::Table& table, const Owners& owners,
                       ChainTableReport* report) {
  std::string named;
  std::size_t count = 0;
  for (int block = kFirstBlock; block <= kLastBlock; ++block) {
    // A block reached only by a defective chain still counts as claimed here, so it is not
    // reported a second time as a stray.
    if (table[block] == kEntryFree || owners[block] != 0) continue;
    // Only the first 20 are listed: for example, 25 stray blocks give twenty numbers followed by "
    // and 5 more".
    if (++count <= kStrayBlocksNamed) named += (named.empty() ? "" : ", ") + Printf("%d", block);
  }
  if (count == 0) return;
  if (count > kStrayBlocksNamed) named += Printf(" and %zu more", count - kStrayBlocksNamed);
  report->findings.push_back(
      {false, Printf("%zu block(s) marked in use belong to no record: ", count) + named});
}

}  // namespace

ChainTableReport CheckChainTable(const CLibraryFile::Table& table) {
  ChainTableReport report;
  // Entry 0 is outside the block range; a value other than free there is only a warning.
  if (table[0] != kEntryFree) {
    report.findings.push_back(
        {false, Printf("entry 0 of the chain table is 0x%04x; the current format keeps it 0", table[0])});
  }
  Owners owners{};
  for (int block = kFirstBlock; block <= kLastBlock; ++block) {
    if (table[block] != kEntryFree) ++report.usedBlocks;
    // Only record starts begin a walk; other used blocks are reached through chains or end up as
    // strays.
    if ((table[block] & kRecordStartBit) == 0) continue;
    ++report.records;
    const auto first = static_cast<std::uint16_t>(block);
    const std::string defect = WalkChain(table, first, owners);
    if (defect.empty()) {
      report.soundRecords.push_back(first);
    } else {
      report.findings.push_back({true, Printf("record at block %d: ", block) + defect});
    }
  }
  ReportStrayBlocks(table, owners, &report);
  return report;
}

}  // namespace nv::cli
