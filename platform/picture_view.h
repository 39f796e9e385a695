// Where the picture lands in the output: the largest size that fits with its aspect kept
// (or, asked for, the largest whole-number scale that fits), centred, the rest left as black
// bars. And which picture pixel lies under a point of the window, and which point lies over
// a picture pixel.
#pragma once

struct PictureView {
  int x, y, width, height;
};

// How the picture is fitted: as large as fits, or at whole-number scales only (1x, 2x, ...,
// with wider bars; a screen smaller than the picture still gets it fitted).
enum class PictureFit { largest, whole };

constexpr PictureView picture_view(int output_width, int output_height, int picture_width,
                                   int picture_height, PictureFit fit = PictureFit::largest) {
  if (picture_width <= 0 || picture_height <= 0 || output_width <= 0 || output_height <= 0)
    return {0, 0, 0, 0};
  const int wide = output_width / picture_width, tall = output_height / picture_height;
  const int scale = wide < tall ? wide : tall;
  int width = 0, height = 0;
  if (fit == PictureFit::whole && scale >= 1) {
    width = picture_width * scale;
    height = picture_height * scale;
  } else if (static_cast<long long>(output_width) * picture_height <=
             static_cast<long long>(output_height) * picture_width) {
    width = output_width;
    height =
        static_cast<int>(static_cast<long long>(output_width) * picture_height / picture_width);
  } else {
    height = output_height;
    width =
        static_cast<int>(static_cast<long long>(output_height) * picture_width / picture_height);
  }
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

struct PicturePoint {
  int x, y;
};

// A window's size in points (what pointer positions count in) and in pixels (what the
// picture is drawn in; more than its points on a high-density screen).
struct WindowSize {
  int points_width, points_height, pixels_width, pixels_height;
};

// One axis of picture_point: the middle of the point in output pixels, then in picture
// pixels, held inside the picture.
constexpr int picture_coordinate(int point, int points, int pixels, int view_start, int view_size,
                                 int picture_size) {
  if (points <= 0 || view_size <= 0) return 0;
  const double pixel = (point + 0.5) * pixels / points;
  const double place = (pixel - view_start) * picture_size / view_size;
  if (place < 0) return 0;
  if (place >= picture_size) return picture_size - 1;
  return static_cast<int>(place);
}

// The picture pixel shown under the window point (x, y), the picture placed by picture_view.
// Points over the bars give the nearest edge pixel: the pointer stops at the picture's edge
// as the system pointer stops at the screen's.
constexpr PicturePoint picture_point(int x, int y, const WindowSize& window, int picture_width,
                                     int picture_height, PictureFit fit = PictureFit::largest) {
  const PictureView view =
      picture_view(window.pixels_width, window.pixels_height, picture_width, picture_height, fit);
  return {picture_coordinate(x, window.points_width, window.pixels_width, view.x, view.width,
                             picture_width),
          picture_coordinate(y, window.points_height, window.pixels_height, view.y, view.height,
                             picture_height)};
}

// One axis of window_point: the middle of the picture pixel in output pixels, then in points.
constexpr int window_coordinate(int place, int points, int pixels, int view_start, int view_size,
                                int picture_size) {
  if (pixels <= 0 || picture_size <= 0) return 0;
  const double pixel = view_start + (place + 0.5) * view_size / picture_size;
  return static_cast<int>(pixel * points / pixels);
}

// The window point over the middle of picture pixel (x, y): where the system pointer goes
// for picture_point to give (x, y) back (where a point is no larger than a picture pixel).
constexpr PicturePoint window_point(int x, int y, const WindowSize& window, int picture_width,
                                    int picture_height, PictureFit fit = PictureFit::largest) {
  const PictureView view =
      picture_view(window.pixels_width, window.pixels_height, picture_width, picture_height, fit);
  return {window_coordinate(x, window.points_width, window.pixels_width, view.x, view.width,
                            picture_width),
          window_coordinate(y, window.points_height, window.pixels_height, view.y, view.height,
                            picture_height)};
}
