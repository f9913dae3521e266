// The TLCS-900/H assembler: source text in the disassembler's syntax, with
// labels, constants and directives, turned into a raw binary at an origin or
// into a cartridge image with its header. Used at build time for the
// firmware, the demo cartridge and test programs (the varnel-asm command),
// and by tests directly.
//
//   AssemblyResult r = assemble_file("demo.s");
//   if (!r.ok) for (const AssemblyError& e : r.errors) std::fprintf(stderr, "%s\n", format_error(e).c_str());
//   else write_image(r.image);   // r.origin: CPU address of image[0] (raw output)
//
// Public functions: assemble_source, assemble_file, assemble_line, format_error.
// Directives: .org .db .dw .dl .ascii .asciz .fill .align .equ (and NAME = expr)
// .include .incbin, and for cartridges .cartridge .title .start .catalogue
// .subnumber .color .mono (see tools/README.md).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct AssemblyError {
    std::string file;
    int line = 0;
    std::string message;
};

struct AssemblyOptions {
    std::vector<std::string> include_dirs;  // searched after the including file's own folder
    std::optional<uint32_t> origin;         // raw output: address of the first byte (default: the first .org, else 0)
};

struct AssemblyResult {
    bool ok = false;
    bool cartridge = false;        // the source said .cartridge: image is a whole cartridge file
    uint32_t origin = 0;           // CPU address of image[0] (0x200000 for a cartridge)
    std::vector<uint8_t> image;
    std::vector<AssemblyError> errors;
    std::map<std::string, int64_t> symbols; // labels and constants
    std::map<std::string, uint32_t> labels; // labels only, with their 24-bit addresses
    std::vector<std::string> files;          // every file read (sources, includes, .incbin), for build dependencies
};

AssemblyResult assemble_source(const std::string& text, const std::string& file_name, const AssemblyOptions& options = {});
AssemblyResult assemble_file(const std::string& path, const AssemblyOptions& options = {});

// One instruction at an address (no labels or directives; `$` is the address).
bool assemble_line(const std::string& text, uint32_t address, std::vector<uint8_t>& out, std::string& error);

// "file:line: message".
std::string format_error(const AssemblyError& error);

// The cartridge header the assembler writes: licence text, start address,
// catalogue number, sub-number, colour mode and title.
constexpr uint32_t CARTRIDGE_BASE = 0x200000;
constexpr uint32_t CARTRIDGE_HEADER_SIZE = 0x40;
constexpr uint32_t CARTRIDGE_MAX_SIZE = 0x400000;
inline constexpr char CARTRIDGE_LICENCE[] = " LICENSED BY SNK CORPORATION"; // 28 bytes at offset 0
