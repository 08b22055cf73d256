// The compact cell encoding of program images.
#include "script/runtime/ProgramImage.h"

#include <cstring>
#include <vector>

namespace script {

int EncodeCompactCell(ucell value, uint8_t out[5])
{
    uint8_t groups[5];
    for (int i = 0; i < 5; ++i)
        groups[i] = (value >> (7 * i)) & 0x7F;
    // Drop leading groups that a sign extension from the next lower group
    // restores: zeros above a group with bit 6 clear, or all ones above a group
    // with bit 6 set. The top group holds only 4 bits, so all ones there is 15.
    int count = 5;
    while (count > 1 && groups[count - 1] == 0 && !(groups[count - 2] & 0x40))
        --count;
    if (count == 5 && groups[4] == 0x0F && (groups[3] & 0x40))
        --count;
    while (count > 1 && count < 5 && groups[count - 1] == 0x7F && (groups[count - 2] & 0x40))
        --count;
    for (int i = 0; i < count; ++i)
        out[i] = groups[count - 1 - i] | (i + 1 < count ? 0x80 : 0);
    return count;
}

bool ExpandCompactCells(uint8_t* bytes, size_t compactSize, size_t cellCount)
{
    std::vector<uint8_t> input(bytes, bytes + compactSize);
    size_t at = 0;
    for (size_t cellIndex = 0; cellIndex < cellCount; ++cellIndex) {
        if (at >= compactSize)
            return false;
        const uint8_t first = input[at];
        ucell value = 0;
        int bits = 0;
        for (;;) {
            if (at >= compactSize || bits >= 35)
                return false;
            const uint8_t byte = input[at++];
            value = (value << 7) | (byte & 0x7F);
            bits += 7;
            if (!(byte & 0x80))
                break;
        }
        if ((first & 0x40) && bits < 32)
            value |= ~ucell(0) << bits;
        std::memcpy(bytes + 4 * cellIndex, &value, 4);
    }
    return at == compactSize;
}

} // namespace script
