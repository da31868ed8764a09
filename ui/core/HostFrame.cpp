#include "ui/core/HostFrame.h"

#include <utility>

namespace {

HostFrameMaker& Maker() {
  static HostFrameMaker* const maker = new HostFrameMaker;  // deliberately never deleted, like the toolkit state
  return *maker;
}

}  // namespace

void SetHostFrameMaker(HostFrameMaker maker) { Maker() = std::move(maker); }
const HostFrameMaker& CurrentHostFrameMaker() { return Maker(); }
