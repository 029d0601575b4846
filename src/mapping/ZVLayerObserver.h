#pragma once

#include <cstdint>

class CMIDIDevice;

// Follows layer and fader-bank changes of every controller (the setup window is one).
class ZVLayerObserver {
 public:
  virtual ~ZVLayerObserver() = default;
  virtual void LayerChanged(CMIDIDevice* device, std::uint8_t layer) { (void)device, (void)layer; }
};
