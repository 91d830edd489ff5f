// Cost of evaluating the expressions and conditions that actions typically
// carry, and of the number conversions behind them.
#include <benchmark/benchmark.h>

#include <string>

#include "actions/expression.h"
#include "common/number_format.h"

namespace {

void BM_EvaluateCounter(benchmark::State& state) {
  // What "[i]+1" becomes once the variable is substituted.
  std::string out;
  for (auto _ : state) {
    folio::TryEvaluate("41+1", &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_EvaluateCounter);

void BM_EvaluateMixed(benchmark::State& state) {
  for (auto _ : state) {
    auto r = folio::Evaluate("(3.5*2-1)/4+sqrt(16)*round(2.5)", 2);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_EvaluateMixed);

void BM_EvaluateFraction(benchmark::State& state) {
  for (auto _ : state) {
    auto r = folio::Evaluate("10/3", -1);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_EvaluateFraction);

void BM_NotAnExpression(benchmark::State& state) {
  // Mixed parameters that are plain text fail on the first token.
  std::string out;
  for (auto _ : state) {
    bool ok = folio::TryEvaluate("Hello world", &out);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_NotAnExpression);

void BM_Condition(benchmark::State& state) {
  folio::OperandPreparer prepare = [](std::string_view raw, bool* literal) {
    *literal = false;
    return std::string(raw);
  };
  for (auto _ : state) {
    auto c = folio::EvaluateCondition("7 > 5 AND abc = ABC", prepare);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_Condition);

void BM_StrToFloat(benchmark::State& state) {
  long double v;
  for (auto _ : state) {
    bool ok = folio::TryStrToFloat("12345.678", &v, '.');
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StrToFloat);

void BM_FormatGeneralFraction(benchmark::State& state) {
  long double v = 10.0L / 3.0L;
  for (auto _ : state) {
    auto s = folio::FormatGeneral(v, '.');
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatGeneralFraction);

}  // namespace

BENCHMARK_MAIN();
