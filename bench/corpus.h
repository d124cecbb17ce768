// The benchmark's corpus: about 5 MB of mixed text and binary, generated from fixed seeds so
// that every run and every machine measures the same bytes.
#pragma once
#include <string>

std::string BenchCorpus();
