// Speed of the action interpreter on three loops run under Suspend "True".
// bench/tcl/actions.tcl runs the same loops in Tcl for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"

namespace {

void RunScript(benchmark::State& state, const std::string& script, const char* check_var,
               const std::string& expect) {
  // One runtime for the whole benchmark program, as a publication keeps its
  // own while it runs: its stores keep the tables they grew from one
  // repetition to the next.
  static folio::ConsoleHost host(nullptr);
  static folio::Runtime rt(&host);
  folio::RuntimeScope installed(rt);
  for (auto _ : state) {
    rt.Vars().ClearAllVariables();
    folio::RunAction(rt, script, 0, folio::kSourceStartup, folio::kObjectTypeMainWindow, "");
  }
  if (rt.Vars().GetVariable(check_var) != expect) state.SkipWithError("wrong result");
  rt.Vars().ClearAllVariables();
}

void BM_Counter(benchmark::State& state) {
  RunScript(state,
            "Suspend \"True\"\n"
            "SetVar \"[i]\" \"0\"\n"
            "While \"[i]\" \"<\" \"1000000\"\n"
            "SetVar \"[i]\" \"[i]+1\"\n"
            "ENDWHILE\n",
            "i", "1000000");
}

void BM_StringBuilding(benchmark::State& state) {
  RunScript(state,
            "Suspend \"True\"\n"
            "SetVar \"[n]\" \"0\"\n"
            "While \"[n]\" \"<\" \"100000\"\n"
            "SetVar \"[s]\" \"[s]ab\"\n"
            "If \"[s]\" \"=\" \"ab\"\n"
            "SetVar \"[first]\" \"yes\"\n"
            "ENDIF\n"
            "SetVar \"[n]\" \"[n]+1\"\n"
            "ENDWHILE\n",
            "first", "yes");
}

void BM_Arrays(benchmark::State& state) {
  RunScript(state,
            "Suspend \"True\"\n"
            "Loop \"1\" \"100000\" \"[i]\"\n"
            "SetVar \"[Item[i]]\" \"[i]\"\n"
            "ENDLOOP\n"
            "SetVar \"[sum]\" \"0\"\n"
            "Loop \"1\" \"100000\" \"[i]\"\n"
            "SetVar \"[sum]\" \"[sum]+[Item[i]]\"\n"
            "ENDLOOP\n",
            "sum", "5000050000");
}

}  // namespace

// Three runs of each loop; the "_min" line is the best of the three, the
// figure bench/tcl/actions.tcl prints for Tcl.
double BestOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void ThreeRuns(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", BestOf)
      ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_Counter)->Apply(ThreeRuns);
BENCHMARK(BM_StringBuilding)->Apply(ThreeRuns);
BENCHMARK(BM_Arrays)->Apply(ThreeRuns);
BENCHMARK_MAIN();
