// The Qt backend's own extras, for its tests and the desktop program: the Qt
// widgets behind platform windows, the key-code tables, and where the settings
// store lives. Nothing above platform/ includes this.
//
//   QWidget* picture = qtplatform::picture_widget(main_window);
//   QImage shot = picture->grab().toImage();
//   uint8_t code = qtplatform::set1_from_x11_keycode(52);   // 44, "Z"
#pragma once
#include <cstdint>

#include <QString>

#include "platform/platform.h"

class QAction;
class QMenuBar;
class QWidget;

namespace qtplatform {

QWidget* widget(platform::Window window);
// The main window's client area, where the picture is drawn.
QWidget* picture_widget(platform::Window main_window);
QMenuBar* menu_bar(platform::Window main_window);
QAction* menu_action(platform::Window main_window, int command_id);
QWidget* control(platform::Window dialog, int control_id);
// Dialog base units of a dialog's font, in pixels (4 x-units and 8 y-units).
void dialog_base_units(platform::Window dialog, int& base_x, int& base_y);

// The settings file (by default <config folder>/Varnel/Varnel.conf).
void set_settings_file(const QString& path);
QString settings_file();
// Pretend the screen has this depth (0: the real one).
void set_display_depth(int bits);

// Set-1 codes (0xE0 keys as code + 0x80) from an X11 keycode (evdev code + 8),
// from a Linux evdev code, and from a Qt key when no native code is known.
// 0 when the key has no set-1 code here.
uint8_t set1_from_x11_keycode(uint32_t keycode);
uint8_t set1_from_evdev(uint32_t code);
uint8_t set1_from_qt_key(int key);

} // namespace qtplatform
