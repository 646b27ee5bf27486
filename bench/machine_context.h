// The machine a benchmark ran on, printed in its header beside the
// figures: the processor's model and the vector target the engine chose.
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/vector_targets.h"

namespace kestrum::bench {

inline std::string ProcessorModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "unknown";
}

inline void AddMachineContext() {
  benchmark::AddCustomContext("cpu", ProcessorModel());
  benchmark::AddCustomContext("vector target", ActiveVectorTarget().name);
}

}  // namespace kestrum::bench
