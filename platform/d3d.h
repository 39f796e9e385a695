// Direct3D 7 stand-in: the interface handed out by the DirectDraw object, one software
// device rendering into a DirectDraw surface, scenes, the render and texture-stage states
// of textured alpha blending, and triangle strips of pre-transformed vertices.
#pragma once
#include "platform/ddraw.h"
#include "platform/ref_counted.h"
#include "platform/win_types.h"

// {F5049E77-4861-11D2-A407-00A0C90629A8}
inline constexpr GUID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
// {A4665C60-2673-11CF-A31A-00AA00B93356}: the software rasteriser, the only device here.
inline constexpr GUID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

inline constexpr HRESULT D3D_OK = S_OK;
inline constexpr HRESULT D3DERR_INVALID_DEVICE = directdraw_error(705);
inline constexpr HRESULT D3DERR_SCENE_IN_SCENE = directdraw_error(730);
inline constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = directdraw_error(731);

inline constexpr HRESULT D3DENUMRET_CANCEL = 0;
inline constexpr HRESULT D3DENUMRET_OK = 1;

// Render states and their values.
using D3DRENDERSTATETYPE = DWORD;
inline constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_SRCBLEND = 19;
inline constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_DESTBLEND = 20;
inline constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ALPHABLENDENABLE = 27;
inline constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_COLORKEYENABLE = 41;
inline constexpr DWORD D3DBLEND_ZERO = 1;
inline constexpr DWORD D3DBLEND_ONE = 2;
inline constexpr DWORD D3DBLEND_SRCALPHA = 5;
inline constexpr DWORD D3DBLEND_INVSRCALPHA = 6;

// Texture-stage states and their values. Stage 0 takes its colour and alpha from ARG1, the
// texture, and ARG2, the vertex diffuse colour.
using D3DTEXTURESTAGESTATETYPE = DWORD;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAOP = 4;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ADDRESS = 12;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_MAGFILTER = 16;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_MINFILTER = 17;
inline constexpr DWORD D3DTOP_SELECTARG1 = 2;
inline constexpr DWORD D3DTOP_SELECTARG2 = 3;
inline constexpr DWORD D3DTOP_MODULATE = 4;
inline constexpr DWORD D3DTADDRESS_WRAP = 1;
inline constexpr DWORD D3DTADDRESS_CLAMP = 3;
inline constexpr DWORD D3DTFG_POINT = 1;  // textures are always point-sampled
inline constexpr DWORD D3DTFN_POINT = 1;

using D3DPRIMITIVETYPE = DWORD;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
inline constexpr DWORD D3DFVF_TLVERTEX = 0x1C4;

// A pre-transformed, lit vertex: screen position, diffuse 0xAARRGGBB, texture coordinates.
struct D3DTLVERTEX {
  float sx, sy, sz, rhw;
  DWORD color;
  DWORD specular;  // ignored
  float tu, tv;
};

// The device states a draw uses, at their initial values.
struct D3DDrawStates {
  bool alpha_blend = false;
  bool colour_key = false;
  DWORD source_blend = D3DBLEND_ONE;
  DWORD dest_blend = D3DBLEND_ZERO;
  DWORD colour_op = D3DTOP_MODULATE;
  DWORD alpha_op = D3DTOP_SELECTARG1;
  DWORD address = D3DTADDRESS_WRAP;
};

struct D3DDEVICEDESC7 {
  GUID deviceGUID;
};
using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(char* description, char* name, D3DDEVICEDESC7* desc,
                                              void* context);

class IDirect3DDevice7;

// Obtained with IDirectDraw7::QueryInterface(IID_IDirect3D7); holds a reference on the
// DirectDraw object. Can fail there: "Direct3D".
class IDirect3D7 : public RefCounted<IDirect3D7> {
 public:
  // Calls `callback` for each device until it returns D3DENUMRET_CANCEL.
  // Can fail: FaultKey::d3d_enum_devices.
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context);
  // A device on `target`, a surface of this DirectDraw object made with DDSCAPS_3DDEVICE;
  // the device holds a reference on it. Can fail: FaultKey::d3d_create_device.
  HRESULT CreateDevice(const GUID& device, IDirectDrawSurface7* target, IDirect3DDevice7** created);

 private:
  friend class RefCounted<IDirect3D7>;
  friend HRESULT direct3d_create(IDirectDraw7* owner, void** object);
  explicit IDirect3D7(IDirectDraw7* owner);
  ~IDirect3D7();
  IDirectDraw7* owner_;
};

// Draws into its render target, clipped to it. Textures are point-sampled; with colour
// keying on, texels equal to the texture's source colour key are left out; with alpha
// blending on, the result is source × factor + destination × factor per channel.
class IDirect3DDevice7 : public RefCounted<IDirect3DDevice7> {
 public:
  // Fails with DDERR_SURFACELOST while the render target is lost.
  // Can fail: FaultKey::d3d_begin_scene.
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
  // Stage 0 only; the device holds a reference on the texture (null removes it).
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture);
  // A D3DPT_TRIANGLESTRIP of D3DFVF_TLVERTEX vertices, inside a scene only; nothing is
  // drawn while the target or the texture is lost.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertex_format, const void* vertices,
                        DWORD count, DWORD flags);

 private:
  friend class RefCounted<IDirect3DDevice7>;
  friend class IDirect3D7;
  explicit IDirect3DDevice7(IDirectDrawSurface7* target);
  ~IDirect3DDevice7();
  IDirectDrawSurface7* target_;
  IDirectDrawSurface7* texture_ = nullptr;
  bool in_scene_ = false;
  D3DDrawStates states_;
};

// The DirectDraw factory behind IID_IDirect3D7 (registered when the program starts).
HRESULT direct3d_create(IDirectDraw7* owner, void** object);
