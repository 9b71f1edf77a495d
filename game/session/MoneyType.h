#pragma once
#include <cstdint>

// The two currencies; keys are a separate counter without a type.
enum class MoneyType : int32_t { MainCurrency = 0, SecondoryCurrency = 1 };
