#include "tests/z80/zex/cpm_shim.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "sound/z80_map.h"
#include "sound/z80core.h"

namespace {

uint8_t cpm_ram[0x10000];
std::string* console_output = nullptr;
bool warm_boot = false;

constexpr uint16_t BDOS = 0xFE00;  // also the top of the program's memory, read from 0x0006
constexpr uint8_t CONSOLE_PORT = 0, EXIT_PORT = 1;

// BDOS in Z80 code: the two console calls, printing through an output port.
const uint8_t bdos_code[] = {
    0x79,             // FE00 ld a,c
    0xFE, 0x02,       // FE01 cp 2
    0x28, 0x0C,       // FE03 jr z,FE11
    0xFE, 0x09,       // FE05 cp 9
    0xC0,             // FE07 ret nz
    0x1A,             // FE08 ld a,(de)
    0xFE, 0x24,       // FE09 cp '$'
    0xC8,             // FE0B ret z
    0xD3, CONSOLE_PORT, // FE0C out (0),a
    0x13,             // FE0E inc de
    0x18, 0xF7,       // FE0F jr FE08
    0x7B,             // FE11 ld a,e
    0xD3, CONSOLE_PORT, // FE12 out (0),a
    0xC9,             // FE14 ret
};

void port_out(uint16_t port, uint8_t value)
{
    if ((port & 0xFF) == CONSOLE_PORT) console_output->push_back(char(value));
    else if ((port & 0xFF) == EXIT_PORT) warm_boot = true;
}

} // namespace

CpmRun run_cpm_program(const std::string& path, uint64_t cycle_limit)
{
    CpmRun run;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) return run;
    if (program.empty() || program.size() > BDOS - 0x100) return run;
    run.loaded = true;

    std::fill(std::begin(cpm_ram), std::end(cpm_ram), 0);
    for (size_t i = 0; i < program.size(); ++i) cpm_ram[0x100 + i] = program[i];
    const uint8_t warm_boot_code[] = {0xD3, EXIT_PORT, 0x76};  // out (1),a; halt
    std::copy(std::begin(warm_boot_code), std::end(warm_boot_code), cpm_ram);
    cpm_ram[5] = 0xC3;  // jp BDOS
    cpm_ram[6] = BDOS & 0xFF;
    cpm_ram[7] = BDOS >> 8;
    std::copy(std::begin(bdos_code), std::end(bdos_code), cpm_ram + BDOS);

    z80core_map_begin();
    z80core_map_fetch(0x0000, 0xFFFF, cpm_ram);
    z80core_map_read(0x0000, 0xFFFF, cpm_ram);
    z80core_map_write(0x0000, 0xFFFF, cpm_ram);
    z80core_map_end();
    z80core_map_ports(nullptr, port_out);

    z80core_reset();
    z80.PC = 0x0100;
    z80.SP = BDOS;
    console_output = &run.output;
    warm_boot = false;
    while (!warm_boot && run.cycles < cycle_limit) run.cycles += uint64_t(z80core_run(10'000'000));
    run.finished = warm_boot;
    console_output = nullptr;
    return run;
}
