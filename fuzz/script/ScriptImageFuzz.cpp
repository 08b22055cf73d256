// Loads and runs arbitrary program images. The first byte picks the mode:
// even: the rest is an image as it would come from a file; odd: the rest is
// turned into well-formed instructions (valid opcodes, operands of the right
// shape, jump targets mostly at instruction starts) inside a valid header,
// so that most inputs get past the loader and exercise the machine.
// Every run has a step limit, so hostile loops end.
#include "script/runtime/ImageLoader.h"
#include "script/runtime/Opcodes.h"

#include <cstring>
#include <vector>

using namespace script;

namespace {

// Natives that read only the parameters they were given.
cell Sum(ScriptMachine*, const cell* params)
{
    cell total = 0;
    for (cell i = 1; i <= params[0] / 4; ++i)
        total = cell(ucell(total) + ucell(params[i]));
    return total;
}

cell Poke(ScriptMachine* m, const cell* params)
{
    if (params[0] < 8)
        return 0;
    if (cell* target = m->DataCell(params[1]))
        *target = params[2];
    else
        m->nativeError = ERR_MEMACCESS;
    return 0;
}

cell Fail(ScriptMachine* m, const cell* params)
{
    m->nativeError = params[0] >= 4 ? params[1] : 0;
    return 0;
}

const NativeEntry NATIVES[] = { { "sum", Sum }, { "poke", Poke }, { "fail", Fail }, { nullptr, nullptr } };

constexpr uint32_t MAX_MEMORY = 1 << 20;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    cell Cell()
    {
        // small values most of the time, any value sometimes
        const uint8_t kind = Byte();
        if (kind < 200)
            return cell(int8_t(Byte())) * ((kind & 3) == 0 ? 4 : 1);
        ucell v = 0;
        for (int i = 0; i < 4; ++i)
            v |= ucell(Byte()) << (8 * i);
        return cell(v);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Builds an image from fuzz bytes: up to 64 instructions, a few data cells,
// two natives and up to three publics.
std::vector<uint8_t> BuildImage(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    struct Instruction {
        int op;
        std::vector<cell> operands;
        std::vector<int> targets; // operand index -> instruction index, -1 for none
    };
    std::vector<Instruction> code;
    while (!in.Empty() && code.size() < 64) {
        Instruction ins;
        ins.op = in.Byte() % OPCODE_COUNT + 1;
        switch (OPCODE_INFO[ins.op].kind) {
        case OperandKind::None: break;
        case OperandKind::Value:
            ins.operands.push_back(ins.op == OP_SYSREQ_C ? in.Byte() % 3 : in.Cell());
            break;
        case OperandKind::Code:
        case OperandKind::Call:
            ins.operands.push_back(0);
            ins.targets.push_back(in.Byte());
            break;
        case OperandKind::TwoValues:
            ins.operands = { in.Cell(), in.Cell() };
            break;
        case OperandKind::Record: {
            const int cells = in.Byte() % 3;
            ins.operands.push_back(4 * cells);
            for (int i = 0; i < cells; ++i)
                ins.operands.push_back(in.Cell());
            break;
        }
        case OperandKind::CaseTable: {
            const int pairs = in.Byte() % 4;
            ins.operands = { pairs, 0 };
            ins.targets.push_back(in.Byte());
            for (int i = 0; i < pairs; ++i) {
                ins.operands.push_back(in.Cell());
                ins.operands.push_back(0);
                ins.targets.push_back(in.Byte());
            }
            break;
        }
        }
        code.push_back(std::move(ins));
    }
    if (code.empty())
        return {};
    std::vector<uint32_t> address(code.size());
    uint32_t codeSize = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        address[i] = codeSize;
        codeSize += 4 * uint32_t(1 + code[i].operands.size());
    }
    // Targets: an instruction index, or (rarely) any address to test refusals.
    auto resolve = [&](int target) -> cell {
        return target >= 250 ? cell(target - 250) * 2 : cell(address[size_t(target) % code.size()]);
    };
    std::vector<cell> cells;
    for (Instruction& ins : code) {
        cells.push_back(ins.op);
        if (OPCODE_INFO[ins.op].kind == OperandKind::CaseTable) {
            ins.operands[1] = resolve(ins.targets[0]);
            for (size_t p = 1; p < ins.targets.size(); ++p)
                ins.operands[1 + 2 * p] = resolve(ins.targets[p]);
        } else if (!ins.targets.empty()) {
            ins.operands[0] = resolve(ins.targets[0]);
        }
        cells.insert(cells.end(), ins.operands.begin(), ins.operands.end());
    }

    const uint32_t dataCells = 4;
    const uint32_t publics = 1 + in.Byte() % 3;
    const uint32_t natives = 3;
    ImageHeader h{};
    h.magic = IMAGE_MAGIC;
    h.fileVersion = IMAGE_FILE_VERSION;
    h.machineVersion = IMAGE_MACHINE_VERSION;
    h.recordSize = IMAGE_RECORD_SIZE;
    h.publicCount = uint16_t(publics);
    h.publicsOffset = IMAGE_HEADER_SIZE;
    h.nativeCount = uint16_t(natives);
    h.nativesOffset = h.publicsOffset + publics * IMAGE_RECORD_SIZE;
    h.librariesOffset = h.pubvarsOffset = h.tagsOffset = h.nativesOffset + natives * IMAGE_RECORD_SIZE;
    h.codeOffset = h.tagsOffset;
    h.dataOffset = h.codeOffset + codeSize;
    h.heapOffset = h.dataOffset + 4 * dataCells;
    h.memorySize = h.heapOffset + 4 * (64 + in.Byte());
    h.mainEntry = cell(address[in.Byte() % code.size()]);
    h.imageSize = h.heapOffset;

    std::vector<uint8_t> image(h.imageSize, 0);
    std::memcpy(image.data(), &h, sizeof h);
    for (uint32_t i = 0; i < publics; ++i) {
        NameRecord r{};
        r.value = cell(address[in.Byte() % code.size()]);
        r.name[0] = char('a' + i);
        std::memcpy(image.data() + h.publicsOffset + i * IMAGE_RECORD_SIZE, &r, sizeof r);
    }
    const char* names[natives] = { "sum", "poke", "fail" };
    for (uint32_t i = 0; i < natives; ++i) {
        NameRecord r{};
        std::strcpy(r.name, names[i]);
        std::memcpy(image.data() + h.nativesOffset + i * IMAGE_RECORD_SIZE, &r, sizeof r);
    }
    std::memcpy(image.data() + h.codeOffset, cells.data(), codeSize);
    for (uint32_t i = 0; i < dataCells; ++i) {
        const cell v = in.Cell();
        std::memcpy(image.data() + h.dataOffset + 4 * i, &v, 4);
    }
    return image;
}

struct Outcome {
    std::vector<cell> codesAndResults;
    bool limitReached = false;
    bool operator==(const Outcome& other) const { return codesAndResults == other.codesAndResults; }
};

// Loads the image and runs main, the first publics and a few continues.
// With a step limit the machine dispatches through its opcode map; without
// one through the prepared handlers.
Outcome Session(const uint8_t* image, size_t size, uint64_t stepLimit)
{
    Outcome outcome;
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    const int loaded = LoadImage(machine, image, size, block);
    outcome.codesAndResults.push_back(loaded);
    if (loaded != ERR_NONE)
        return outcome;
    BindNatives(machine, NATIVES);
    machine.stepLimit = stepLimit;
    const cell args[8] = { 1, 2, 3, 4, -1, 0, 8, 0x7FFFFFFF };
    bool slept = false;
    auto run = [&](int entry, int argc) {
        cell result = 0;
        const int code = Execute(machine, &result, entry, argc, args);
        outcome.codesAndResults.push_back(code);
        outcome.codesAndResults.push_back(result);
        outcome.limitReached |= code == ERR_STEPLIMIT;
        slept |= code == ERR_SLEEP;
    };
    run(ENTRY_MAIN, 2);
    for (int i = 0; i < CountPublics(machine) && i < 4; ++i)
        run(i, i * 2);
    for (int i = 0; i < 3 && machine.sleeping; ++i)
        run(ENTRY_CONTINUE, 0);
    // Without a sleep, every run ends with STACK and HEAP where the loader put them.
    if (!slept && (machine.stk != machine.stp || machine.hea != machine.hlw))
        __builtin_trap();
    return outcome;
}

void Run(const uint8_t* image, size_t size)
{
    if (size >= sizeof(ImageHeader)) {
        ImageHeader h;
        std::memcpy(&h, image, sizeof h);
        if (h.memorySize > MAX_MEMORY)
            return; // a real host would refuse to allocate this much for a script too
    }
    const Outcome limited = Session(image, size, 5000);
    // A session that ended within the limit ends the same way without one;
    // running it again exercises the threaded dispatch and compares the two.
    if (!limited.limitReached && !(Session(image, size, 0) == limited))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        const std::vector<uint8_t> image = BuildImage(data + 1, size - 1);
        if (!image.empty())
            Run(image.data(), image.size());
    } else {
        Run(data + 1, size - 1);
    }
    return 0;
}
