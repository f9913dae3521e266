#include "app/startup.h"

#include "app/console_audio.h"
#include "cartridge/rom.h"
#include "core/machine.h"
#include "debugger/debugger_control.h"
#include "sound/z80_link.h"

void headless_startup(const std::string& rom_path)
{
    setup_z80_map();
    open_debugger();
    rom_image = nullptr;
    rom_size = 0;
    if (!rom_path.empty()) load_rom(rom_path.c_str());
    machine_reset();
}

void headless_shutdown()
{
    finish_audio_recording();
    close_debugger();
    unload_rom();
}
