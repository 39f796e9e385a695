// Where the picture lands in the output: an integer scale when it fits twice or more,
// otherwise the largest aspect-kept fit; centred, the rest left as black bars.
#pragma once

struct PictureView {
  int x, y, width, height;
};

constexpr PictureView picture_view(int output_width, int output_height, int picture_width,
                                   int picture_height) {
  if (picture_width <= 0 || picture_height <= 0 || output_width <= 0 || output_height <= 0)
    return {0, 0, 0, 0};
  const int wide = output_width / picture_width, tall = output_height / picture_height;
  const int scale = wide < tall ? wide : tall;
  int width = 0, height = 0;
  if (scale >= 2) {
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
