// Encoders and decoders behind ZvImage. Each decoder fills the image (or
// fails through ZvImage::Fail); each encoder appends nothing on failure.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

class ZvImage;

bool DecodeJpeg(const uint8_t* data, size_t size, ZvImage& img);
bool EncodeJpeg(const ZvImage& img, int quality, std::vector<uint8_t>& out);

bool DecodePng(const uint8_t* data, size_t size, ZvImage& img);
bool EncodePng(const ZvImage& img, std::vector<uint8_t>& out);

bool DecodeTiff(const uint8_t* data, size_t size, ZvImage& img);
bool EncodeTiff(const ZvImage& img, std::vector<uint8_t>& out);

// BMP, GIF, ICO, WMF and EMF through GDI+.
bool DecodeGdiplus(const uint8_t* data, size_t size, bool metafile, ZvImage& img);

bool EncodeBmp(const ZvImage& img, std::vector<uint8_t>& out);
