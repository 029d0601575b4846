#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zv::testing {

// Names parameterised cases after the `name` field of their table row.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& row) const {
    return row.param.name;
  }
};

}  // namespace zv::testing
