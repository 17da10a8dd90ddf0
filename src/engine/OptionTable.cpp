#include "engine/OptionTable.h"

#include <algorithm>

namespace listorama {

std::span<const OptionField> ListingOptionFields() {
  return kOptionTable;
}

std::int32_t FitOption(const OptionField& f, std::int32_t value) {
  if (f.clamped) return std::clamp(value, f.min, f.max);
  return value >= f.min && value <= f.max ? value : ListingOptions{}.*f.field;
}

}  // namespace listorama
