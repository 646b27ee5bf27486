// Runs a test body once on every vector extension compiled in and
// supported here (AVX-512, AVX2, SSE4 and the portable copy on an AVX-512
// machine). A build for one fixed extension (Windows, SSE4; the web, the
// portable 128-bit one) has that one alone.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/vector_targets.h"

namespace kestrum {

template <class Body>
void ForEachVectorTarget(Body body) {
  const std::vector<VectorTarget> targets = RunnableVectorTargets();
  ASSERT_FALSE(targets.empty());
  for (const VectorTarget& target : targets) {
    SCOPED_TRACE(target.name);
    ASSERT_TRUE(UseVectorTarget(target.id));
    ASSERT_EQ(ActiveVectorTarget().id, target.id);
    body();
  }
  UseVectorTarget(0);
}

}  // namespace kestrum
