#include "common/KeyRecord.h"

namespace q72 {

std::size_t EventCount(const KeyRecord& record)
{
    std::size_t count = 0;
    while (count < MacroEventCapacity && record.MacroInfo[count].Code != EndOfListCode) ++count;
    return count;
}

KeyRecord DefaultKeyRecord(std::uint8_t key)
{
    KeyRecord record{};
    record.ButtonID = key;
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Unassigned);
    record.LoopType = static_cast<std::uint8_t>(LoopType::PlayOnce);
    record.LoopNumber = 1;
    record.FixMacroDelay = 50;
    record.DelayType = static_cast<std::uint8_t>(DelayType::DefaultDelay);
    record.InsertDelayTime = 50;
    record.DefaultDelayTime = 50;
    record.RandomDelayTime = 1000;
    return record;
}

}  // namespace q72
