#include "midi/CMIDIManager.h"

CMIDIManager* CMIDIManager::GetInstance() {
  // Until a platform back end is attached, bytes have nowhere to go: this manager owns no port.
  static CMIDIManager* instance = new CMIDIManager();  // lives as long as the process
  return instance;
}

void CMIDIManager::Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) {
  (void)data, (void)length, (void)device;
}

void CMIDIManager::SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) {
  (void)data, (void)length, (void)device;
}

CMIDIOutput* CMIDIManager::FindOutput(const std::string& name) {
  (void)name;
  return nullptr;
}
