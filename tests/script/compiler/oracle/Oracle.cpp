/*
 * Turns one seed into a verdict on the compiler. CheckProgram generates a program, prints it and
 * evaluates it twice, with and without run-time checks, then compiles the printed text once per
 * option set. Each usable image goes to RunImage, which makes the program's host calls in order on
 * a fresh machine and stops at the first result that differs from the evaluator's. Programs with
 * an over-long line or an indeterminate result are set aside before anything is compiled. The
 * differences found under all option sets end up in one report.
 */
#include "script/compiler/oracle/Oracle.h"

#include "script/compiler/oracle/CompileAdapter.h"
#include "script/compiler/oracle/Evaluator.h"
#include "script/compiler/oracle/Features.h"
#include "script/compiler/oracle/Generator.h"
#include "script/compiler/oracle/Printer.h"
#include "script/runtime/ImageLoader.h"

#include <memory>
#include <sstream>

namespace oracle {

namespace {

// The longest physical line the compiler reads whole is 511 characters.
constexpr size_t LONGEST_LINE = 480;
// A run of a correct image needs far fewer instructions than this.
constexpr uint64_t STEP_LIMIT = 50'000'000;

struct Option {
    const char* name;
    std::vector<std::string> args;
    bool checks;
};

// Code 0 is a normal return and 1 an exit, both shown with their value; any other code is an
// error. CheckProgram's tallies split the codes the same way.
std::string Describe(const CallResult& r)
{
    if (r.code == 0)
        return "returns " + std::to_string(r.value);
    if (r.code == 1)
        return "exits with " + std::to_string(r.value);
    return "stops with error " + std::to_string(r.code);
}

std::string CallText(const HostCall& call)
{
    std::string s = call.function->name + "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        s += (i ? ", " : "") + std::to_string(call.args[i]);
    return s + ")";
}

// Runs the host calls on one image; the first result that differs from the
// expectation, described, or empty when all agree.
std::string RunImage(const Program& program, const std::vector<uint8_t>& image, const Expectation& expected)
{
    using namespace script;
    // One machine serves all the calls, because data left by one call is there for the next.
    // Giving each call its own machine would break the expectations.
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    if (const int code = LoadImage(machine, image.data(), image.size(), block); code != ERR_NONE)
        return "the loader refuses the image: error " + std::to_string(code);
    machine.stepLimit = STEP_LIMIT;
    for (size_t i = 0; i < program.calls.size(); ++i) {
        const HostCall& call = program.calls[i];
        int entry = 0;
        if (FindPublic(machine, call.function->name.c_str(), &entry) != ERR_NONE)
            return "public " + call.function->name + " is not in the image";
        cell value = 0;
        const int code = Execute(machine, &value, entry, int(call.args.size()), call.args.data());
        const CallResult actual{ code, value };
        if (!(actual == expected.calls[i]))
            return "call " + std::to_string(i + 1) + " " + CallText(call) + ": expected " +
                   Describe(expected.calls[i]) + ", the machine " + Describe(actual);
    }
    return "";
}

} // namespace

uint64_t ProgramSeed(uint64_t base, uint64_t index)
{
    // Counts from index + 1, since a z of 0 would pass through the steps below unchanged and give
    // seed 0 for base 0, index 0. Each step can be undone, so within one base different indexes
    // give different seeds.
    uint64_t z = base + 0x9E3779B97F4A7C15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Verdict CheckProgram(uint64_t seed, uint32_t features)
{
    Verdict verdict;
    const std::unique_ptr<Program> program = Generate(seed, features);
    const std::string source = Print(*program);
    std::istringstream lines(source);
    // getline drops the newline, so 480 characters pass and 481 do not. A statement that the
    // printer splits with a backslash counts as two lines.
    for (std::string line; std::getline(lines, line);)
        if (line.size() > LONGEST_LINE) {
            verdict.outcome = Verdict::SKIPPED;
            verdict.report = "a line longer than " + std::to_string(LONGEST_LINE) + " characters";
            return verdict;
        }
    // "assert" runs only in images with run-time checks (not with -d0)
    const Expectation checked = Evaluate(*program, true), unchecked = Evaluate(*program, false);
    if (!checked.determinate || !unchecked.determinate) {
        verdict.outcome = Verdict::SKIPPED;
        verdict.report = checked.determinate ? unchecked.why : checked.why;
        return verdict;
    }
    const Expectation& expected = checked;
    // Counted before compiling, so a disagreement still adds to the tallies, while a skipped
    // program leaves them at 0.
    for (const CallResult& r : expected.calls)
        ++(r.code == 0 ? verdict.returned : r.code == 1 ? verdict.exited : verdict.stopped);
    static const Option OPTIONS[] = { { "default options", {}, true },
                                      { "-d3", { "-d3" }, true },
                                      { "-d0", { "-d0" }, false } };
    std::string problems;
    for (const Option& option : OPTIONS) {
        const Compiled compiled = CompileScript(source, option.args);
        std::string problem;
        // Results 0 and 1 both count as compiled, as long as an image came out.
        if (compiled.code > 1 || compiled.image.empty()) {
            problem = "does not compile (result " + std::to_string(compiled.code) + ")";
            for (const std::string& m : compiled.messages)
                problem += "\n    " + m;
        } else
            problem = RunImage(*program, compiled.image, option.checks ? checked : unchecked);
        if (!problem.empty())
            problems += std::string("  ") + option.name + ": " + problem + "\n";
    }
    if (problems.empty())
        return verdict;
    std::ostringstream report;
    report << "seed " << seed << " (features " << FeatureNames(features) << ")\n" << problems;
    report << "expected (with run-time checks; -d0 skips \"assert\"):";
    for (size_t i = 0; i < expected.calls.size(); ++i)
        report << "\n  " << CallText(program->calls[i]) << " " << Describe(expected.calls[i]);
    report << "\nsource:\n" << source;
    verdict.outcome = Verdict::DISAGREE;
    verdict.report = report.str();
    return verdict;
}

} // namespace oracle
