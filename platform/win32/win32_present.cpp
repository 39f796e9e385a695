// The Win32 backend's presentation: the picture scaled into a DIB section the size of the
// window and pushed with BitBlt as soon as it is drawn, the game's turns paced by the rule
// in platform/desktop/frame_pacer.h (the compositor's blank through DwmFlush where the display runs
// at about 60 Hz), and the window's full-screen and windowed places, kept in the player's
// settings.
#include <dwmapi.h>

#include "platform/desktop/desktop_settings.h"
#include "platform/win32/win32_backend.h"

namespace {
// A compositor runs (always from Windows 8 on) and the monitor refreshes at about 60 Hz.
bool compositor_near_60_hz(HWND window) {
  BOOL composing = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composing)) || !composing) return false;
  MONITORINFOEXW monitor{};
  monitor.cbSize = sizeof monitor;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  return GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
         EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) &&
         mode.dmDisplayFrequency >= 59 && mode.dmDisplayFrequency <= 61;
}

constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;
}  // namespace

void Win32Backend::present(const std::uint32_t* pixels, int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  const bool first = frame_.empty();
  frame_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  frame_width_ = width;
  frame_height_ = height;
  pads_due_ = true;
  if (first) pacer_.start(compositor_near_60_hz(window_));
  picture_draw();
  if (paced_)
    pacing_present(pacer_, *this);  // a pacer found not to pace has gone over to the clock
  else
    picture_show(surface_whole_);
}

// Only a change restarts the pacer: a restart every frame would never let its trust in
// the compositor's blank settle.
void Win32Backend::pacing_set(bool paced) {
  if (paced == paced_) return;
  paced_ = paced;
  if (window_ && !frame_.empty()) pacer_.start(compositor_near_60_hz(window_));
}

// Out at once; with the compositor's pacing, returns when it has composed the picture.
void Win32Backend::picture_push() {
  picture_show(surface_whole_);
  if (pacer_.vsync()) DwmFlush();
}

void Win32Backend::surface_release() {
  if (surface_dc_) {
    SelectObject(surface_dc_, surface_old_);
    DeleteDC(surface_dc_);
  }
  if (surface_) DeleteObject(surface_);
  surface_dc_ = nullptr;
  surface_ = nullptr;
  surface_pixels_ = nullptr;
  surface_width_ = surface_height_ = 0;
}

// The DIB section follows the client area (full screen, a window, resized): only then are
// the bars cleared, the scaling planned and the whole window pushed.
void Win32Backend::picture_draw() {
  RECT client{};
  if (frame_.empty() || !GetClientRect(window_, &client) || client.right <= 0 || client.bottom <= 0)
    return;
  if (!surface_ || client.right != surface_width_ || client.bottom != surface_height_ ||
      plan_.source_width != frame_width_ || plan_.source_height != frame_height_) {
    surface_release();
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = client.right;
    format.bmiHeader.biHeight = -client.bottom;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    surface_ = CreateDIBSection(window_dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    surface_dc_ = surface_ ? CreateCompatibleDC(window_dc_) : nullptr;
    if (!surface_dc_) {
      surface_release();
      return;
    }
    surface_old_ = SelectObject(surface_dc_, surface_);
    surface_pixels_ = static_cast<std::uint32_t*>(bits);  // zeroed: black bars
    surface_width_ = client.right;
    surface_height_ = client.bottom;
    view_ = picture_view(surface_width_, surface_height_, frame_width_, frame_height_, fit_);
    plan_ = scaler_plan(frame_width_, frame_height_, view_.width, view_.height);
    surface_whole_ = true;
  }
  GdiFlush();  // GDI is done with the section before it is written
  scaler_draw(plan_, frame_.data(),
              surface_pixels_ + static_cast<std::ptrdiff_t>(view_.y) * surface_width_ + view_.x,
              static_cast<std::ptrdiff_t>(surface_width_) * 4);
}

void Win32Backend::picture_show(bool whole) {
  if (!surface_dc_) return;
  if (whole)
    BitBlt(window_dc_, 0, 0, surface_width_, surface_height_, surface_dc_, 0, 0, SRCCOPY);
  else
    BitBlt(window_dc_, view_.x, view_.y, view_.width, view_.height, surface_dc_, view_.x, view_.y,
           SRCCOPY);
  surface_whole_ = false;
}

// Borderless over the whole monitor the window is on.
void Win32Backend::full_screen_place() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& area = monitor.rcMonitor;
  SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

// Full screen and a resizable window (800 x 600 at the monitor's scale the first time),
// remembering the window.
void Win32Backend::full_screen_toggle() {
  if (windowed_) {
    GetWindowRect(window_, &windowed_rect_);
    SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    full_screen_place();
  } else {
    if (IsRectEmpty(&windowed_rect_)) {
      const UINT dpi = GetDpiForWindow(window_);
      RECT client{0, 0, MulDiv(800, static_cast<int>(dpi), 96),
                  MulDiv(600, static_cast<int>(dpi), 96)};
      AdjustWindowRectExForDpi(&client, windowed_style, FALSE, 0, dpi);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
      const int width = client.right - client.left, height = client.bottom - client.top;
      const RECT& work = monitor.rcWork;
      windowed_rect_.left = work.left + (work.right - work.left - width) / 2;
      windowed_rect_.top = work.top + (work.bottom - work.top - height) / 2;
      windowed_rect_.right = windowed_rect_.left + width;
      windowed_rect_.bottom = windowed_rect_.top + height;
    }
    SetWindowLongPtrW(window_, GWL_STYLE, windowed_style | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, windowed_rect_.left, windowed_rect_.top,
                 windowed_rect_.right - windowed_rect_.left,
                 windowed_rect_.bottom - windowed_rect_.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  }
  windowed_ = !windowed_;
  pointer_clip();
}

namespace {
BOOL CALLBACK monitor_add(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  auto& areas = *reinterpret_cast<std::vector<SettingsArea>*>(list);
  const RECT& r = info.rcMonitor;
  const SettingsArea area{r.left, r.top, r.right - r.left, r.bottom - r.top};
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    areas.insert(areas.begin(), area);
  else
    areas.push_back(area);
  return TRUE;
}

// The monitors' areas, the main one first.
std::vector<SettingsArea> monitor_areas() {
  std::vector<SettingsArea> areas;
  EnumDisplayMonitors(nullptr, nullptr, monitor_add, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

SettingsArea area_of(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}
}  // namespace

void Win32Backend::settings_use(const char* path) {
  settings_path_ = path;
  fit_ = desktop_settings_load(path, settings_);
  if (window_) settings_place();
}

// Full screen on the monitor kept, if it is still there, or the window kept, brought back
// onto the main monitor when no monitor shows it any more.
void Win32Backend::settings_place() {
  const std::vector<SettingsArea> monitors = monitor_areas();
  if (settings_.window_known) {
    const SettingsArea window = settings_window_place(settings_.window, monitors);
    windowed_rect_ = {window.x, window.y, window.x + window.width, window.y + window.height};
  }
  const auto monitor = static_cast<std::size_t>(settings_.monitor);
  if (!settings_.full_screen) {
    full_screen_toggle();
  } else if (monitor < monitors.size()) {
    const SettingsArea& area = monitors[monitor];
    SetWindowPos(window_, HWND_TOP, area.x, area.y, area.width, area.height,
                 SWP_NOOWNERZORDER | SWP_NOACTIVATE);
  }
}

void Win32Backend::settings_keep() {
  if (settings_path_.empty() || !window_) return;
  if (windowed_) GetWindowRect(window_, &windowed_rect_);
  if (!IsRectEmpty(&windowed_rect_)) {
    settings_.window = area_of(windowed_rect_);
    settings_.window_known = true;
  }
  settings_.full_screen = !windowed_;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &info)) {
    const SettingsArea on = area_of(info.rcMonitor);
    const std::vector<SettingsArea> monitors = monitor_areas();
    for (std::size_t i = 0; i < monitors.size(); ++i)
      if (monitors[i].x == on.x && monitors[i].y == on.y) settings_.monitor = static_cast<int>(i);
  }
  settings_sound_take(settings_);
  if (!settings_save(settings_, settings_path_.c_str()))
    Backend::player_tell("the settings cannot be kept beside the records.");
}
