#pragma once
// The store's kill point for crash tests, off unless the environment asks for it:
//   ROADHOLD_STORE_JOURNAL=path   every save write is appended to `path` as a JSON line, once as
//                                 begun ("B", before its commit) and once as committed ("C")
//   ROADHOLD_STORE_KILL=n:phase   SIGKILL at the n-th write of the process (1-based), at phase
//                                 "begin" (nothing written), "uncommitted" (written, not
//                                 committed) or "committed" (committed, before the caller knows)
// Read once per process; without them each hook is one untaken branch.
namespace engine {

class WriteBatch;

namespace store_detail {

enum class FaultPhase { Begin, Uncommitted, Committed };

void AtFaultPoint(FaultPhase phase, const WriteBatch& batch);

}  // namespace store_detail
}  // namespace engine
