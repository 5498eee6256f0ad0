/*
 * Deletes from the store what the one or two operands name: with a second operand only that value
 * of the key, otherwise the key and all below it. A bare hive is refused, and every failure writes
 * one line to err and returns 1.
 */
#include "tools/q72reg/DeleteCommand.h"

#include "platform/RegistryKeyPath.h"

namespace q72 {

int DeleteRegistryEntry(const std::vector<std::string>& operands, platform::RegistryStore& store, std::ostream& err)
{
    // at(0) throws on an empty list, so callers must pass one or two operands; Run in Q72Reg.cpp
    // checks this.
    const auto key = platform::RegistryKeyPath::Parse(operands.at(0));
    if (!key) {
        err << "q72reg: not a key of HKCU or HKLM: " << operands[0] << "\n";
        return 1;
    }
    if (operands.size() == 2) {
        if (store.DeleteValue(*key, operands[1])) return 0;
        err << "q72reg: value not found: " << operands[0] << " " << operands[1] << "\n";
        return 1;
    }
    // No subkeys means the path named only a hive, for example just "HKCU".
    if (key->Subkeys.empty()) {
        err << "q72reg: a hive cannot be deleted: " << operands[0] << "\n";
        return 1;
    }
    if (store.DeleteKey(*key)) return 0;
    err << "q72reg: key not found: " << operands[0] << "\n";
    return 1;
}

}  // namespace q72
