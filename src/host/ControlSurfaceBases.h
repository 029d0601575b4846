/*
 * Gives the plug-in's surface tables from host/HostAbi.h a C++ form: one base class per suite,
 * with one virtual per table function, so that a surface derives from the bases and overrides only
 * what it handles. The defaults follow two patterns. Functions without an output answer
 * kErrorUnimplemented. The reference and count getters write null or zero through their
 * out-pointer and answer kStatusOk.
 */
#pragma once

// The host's control-surface interfaces as C++ bases, slot by slot. A virtual the surface does
// not override answers kErrorUnimplemented, except where a default is given.

#include <cstdint>

#include "host/HostAbi.h"
#include "host/StatusCodes.h"

namespace adobesdk {

// A surface that overrides none of the reference getters hands the host null references with a
// success status, not an error.
class ControlSurfaceBase {
 public:
  virtual ~ControlSurfaceBase() = default;                                                // 0
  virtual std::int32_t Surface1() { return kErrorUnimplemented; }                         // 1
  // The comma expression stores the zero first and then yields kStatusOk as the result; `out` must
  // not be null.
  virtual std::int32_t Surface2(std::uint32_t* out) { return *out = 0, kStatusOk; }       // 2
  virtual std::int32_t GetTransportRef(void** out) { return *out = nullptr, kStatusOk; }  // 3
  virtual std::int32_t GetMixerRef(void** out) { return *out = nullptr, kStatusOk; }      // 4
  virtual std::int32_t Surface5(void** out) { return *out = nullptr, kStatusOk; }         // 5
  virtual std::int32_t GetCommandRef(void** out) { return *out = nullptr, kStatusOk; }    // 6
  virtual std::int32_t GetLumetriRef(void** out) { return *out = nullptr, kStatusOk; }    // 7
  virtual std::int32_t Idle() { return kErrorUnimplemented; }                             // 8
};

// One setter for each transport state the host reports, in the order of SurfaceTransportFunction.
class ControlSurfaceTransportBase {
 public:
  virtual ~ControlSurfaceTransportBase() = default;
  virtual std::int32_t SetStopState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetPlayState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetRecordState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetRewindState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetForwardState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetCycleState(bool) { return kErrorUnimplemented; }
  virtual std::int32_t SetPauseState(bool) { return kErrorUnimplemented; }
  // The int32_t is the time format, e.g. kHostTimeFormatText, and the HostString carries the time
  // text.
  virtual std::int32_t SetTimeDisplay(std::int32_t, const HostString*) {
    return kErrorUnimplemented;
  }
};

// Five slots without arguments, each unimplemented unless overridden.
class ControlSurfaceCommandBase {
 public:
  virtual ~ControlSurfaceCommandBase() = default;
  virtual std::int32_t Command1() { return kErrorUnimplemented; }
  virtual std::int32_t Command2() { return kErrorUnimplemented; }
  virtual std::int32_t Command3() { return kErrorUnimplemented; }
  virtual std::int32_t Command4() { return kErrorUnimplemented; }
  virtual std::int32_t Command5() { return kErrorUnimplemented; }
};

class ControlSurfaceLumetriBase {
 public:
  virtual ~ControlSurfaceLumetriBase() = default;
  virtual std::int32_t Lumetri1() { return kErrorUnimplemented; }
  virtual std::int32_t LumetriParameterChanged(const HostString*, float) {
    return kErrorUnimplemented;
  }
  virtual std::int32_t Lumetri3() { return kErrorUnimplemented; }
  virtual std::int32_t LumetriChanged() { return kErrorUnimplemented; }
};

// SetChannelState receives a channel id, a HostChannelState value and on or off.
// SetComponentParameter receives a channel id, a HostComponent value, a parameter index and the
// new value.
class ControlSurfaceMixerBase {
 public:
  virtual ~ControlSurfaceMixerBase() = default;
  virtual std::int32_t Mixer1(std::uint32_t*) { return kErrorUnimplemented; }
  virtual std::int32_t MixerChanged() { return kErrorUnimplemented; }
  virtual std::int32_t SelectionChanged() { return kErrorUnimplemented; }
  virtual std::int32_t SetChannelState(std::uint32_t, std::int32_t, bool) {
    return kErrorUnimplemented;
  }
  virtual std::int32_t Mixer5() { return kErrorUnimplemented; }
  virtual std::int32_t SetChannelOffset(std::int32_t) { return kErrorUnimplemented; }
  virtual std::int32_t SetChannelCount(std::uint32_t) { return kErrorUnimplemented; }
  virtual std::int32_t Mixer8(std::uint32_t, std::uint32_t) { return kErrorUnimplemented; }
  virtual std::int32_t Mixer9(std::uint32_t, std::uint32_t) { return kErrorUnimplemented; }
  virtual std::int32_t SetComponentParameter(std::uint32_t, std::uint32_t, std::uint32_t, float) {
    return kErrorUnimplemented;
  }
  virtual std::int32_t Mixer11(bool*) { return kErrorUnimplemented; }
};

}  // namespace adobesdk
