/*
 * Starts the changeable book_hooks from a constant copy, which DefaultBookHooks can still hand
 * back later.
 */
#include "book/book_hooks.h"

#include "board/hash_keys.h"
#include "platform/platform.h"
#include "search/iterate.h"

namespace {

constexpr BookHooks kProgramHooks{TickMilliseconds, DrawRandomWord, RunIterativeDeepening};

}  // namespace

BookHooks book_hooks = kProgramHooks;

BookHooks DefaultBookHooks() {
  return kProgramHooks;
}
