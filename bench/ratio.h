#pragma once

#include <string>

// Pairs of benchmarks whose time ratio is printed after the run ("what X costs against Y").
void addRatio(const std::string &label, const std::string &numerator,
              const std::string &denominator);
