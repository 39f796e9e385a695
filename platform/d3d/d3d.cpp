// Direct3D 7 stand-in: the interface on the DirectDraw object and its one software device.
#include "platform/d3d.h"

#include "platform/d3d/d3d_raster_private.h"
#include "platform/ddraw/ddraw_private.h"
#include "platform/fault.h"

namespace {
// Handed out by IDirectDraw7::QueryInterface from the start of the program.
const bool registered = [] {
  // The lambda runs during static initialisation, so IDirectDraw7::QueryInterface can hand out
  // IID_IDirect3D7 before main; the bool exists only to force that call.
  directdraw_interface_register(IID_IDirect3D7, direct3d_create);
  return true;
}();

// Only the four factors blend_factor in the rasteriser knows are accepted, so a stored blend state
// is always one it can map.
bool state_valid_blend(DWORD value) {
  return value == D3DBLEND_ZERO || value == D3DBLEND_ONE || value == D3DBLEND_SRCALPHA ||
         value == D3DBLEND_INVSRCALPHA;
}

// These are the three operations stage_op distinguishes; stage_op treats any other value as
// modulate, so refusing them here keeps stored states meaningful.
bool state_valid_op(DWORD value) {
  return value == D3DTOP_SELECTARG1 || value == D3DTOP_SELECTARG2 || value == D3DTOP_MODULATE;
}
}  // namespace

HRESULT direct3d_create(IDirectDraw7* owner, void** object) {
  // Null pointers are checked before *object is cleared, so a null out-pointer is never written;
  // after the clear, every failure leaves the caller holding null.
  if (!owner || !object) return E_POINTER;
  *object = nullptr;
  // An injected fault looks to the caller like the interface not being offered.
  if (fault_should_fail(FaultKey::d3d_create)) return E_NOINTERFACE;
  *object = new IDirect3D7(owner);
  return D3D_OK;
}

// The Direct3D object keeps its DirectDraw owner alive with a reference held until its own
// destruction.
IDirect3D7::IDirect3D7(IDirectDraw7* owner) : owner_(owner) { owner_->AddRef(); }
IDirect3D7::~IDirect3D7() { owner_->Release(); }

HRESULT IDirect3D7::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (fault_should_fail(FaultKey::d3d_enum_devices)) return DDERR_GENERIC;
  // The arrays are writable copies because the callback takes char*; they live only for this call.
  char description[] = "Software rasteriser";
  char name[] = "RGB Emulation";
  D3DDEVICEDESC7 desc{IID_IDirect3DRGBDevice};
  // Exactly one device is reported, so the callback's D3DENUMRET_CANCEL or OK result changes
  // nothing and is ignored.
  callback(description, name, &desc, context);
  return D3D_OK;
}

HRESULT IDirect3D7::CreateDevice(const GUID& device, IDirectDrawSurface7* target,
                                 IDirect3DDevice7** created) {
  if (!created) return DDERR_INVALIDPARAMS;
  *created = nullptr;
  // *created is already null here, so the injected fault and every later refusal leave the caller
  // with no device.
  if (fault_should_fail(FaultKey::d3d_create_device)) return DDERR_GENERIC;
  if (!(device == IID_IDirect3DRGBDevice)) return D3DERR_INVALID_DEVICE;
  // The target must come from this same DirectDraw object and carry DDSCAPS_3DDEVICE; a surface of
  // another DirectDraw object is refused even with the right caps.
  if (!target || DirectDrawPrivate::surface_owner(*target) != owner_ ||
      !(DirectDrawPrivate::surface_caps(*target) & DDSCAPS_3DDEVICE))
    return DDERR_INVALIDPARAMS;
  *created = new IDirect3DDevice7(target);
  return D3D_OK;
}

// The device holds a reference on its render target; the destructor releases the texture first,
// then this one.
IDirect3DDevice7::IDirect3DDevice7(IDirectDrawSurface7* target) : target_(target) {
  target_->AddRef();
}

IDirect3DDevice7::~IDirect3DDevice7() {
  if (texture_) texture_->Release();
  target_->Release();
}

HRESULT IDirect3DDevice7::BeginScene() {
  // The fault check comes first, so an injected failure happens even on an otherwise valid call; a
  // lost target leaves in_scene_ false, so DrawPrimitive keeps refusing.
  if (fault_should_fail(FaultKey::d3d_begin_scene)) return DDERR_GENERIC;
  if (in_scene_) return D3DERR_SCENE_IN_SCENE;
  if (DirectDrawPrivate::surface_lost(*target_)) return DDERR_SURFACELOST;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EndScene() {
  if (!in_scene_) return D3DERR_SCENE_NOT_IN_SCENE;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    // Any nonzero value enables; blend factors are validated; every other state is refused without
    // changing anything.
    case D3DRENDERSTATE_ALPHABLENDENABLE: states_.alpha_blend = value != 0; return D3D_OK;
    case D3DRENDERSTATE_COLORKEYENABLE: states_.colour_key = value != 0; return D3D_OK;
    case D3DRENDERSTATE_SRCBLEND:
      if (!state_valid_blend(value)) return DDERR_INVALIDPARAMS;
      states_.source_blend = value;
      return D3D_OK;
    case D3DRENDERSTATE_DESTBLEND:
      if (!state_valid_blend(value)) return DDERR_INVALIDPARAMS;
      states_.dest_blend = value;
      return D3D_OK;
    default: return DDERR_UNSUPPORTED;
  }
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                               DWORD value) {
  // Only stage 0 exists; the filter states are accepted only as point sampling and are not stored,
  // since the rasteriser always point-samples.
  if (stage != 0) return DDERR_INVALIDPARAMS;
  switch (state) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      if (!state_valid_op(value)) return DDERR_INVALIDPARAMS;
      (state == D3DTSS_COLOROP ? states_.colour_op : states_.alpha_op) = value;
      return D3D_OK;
    case D3DTSS_ADDRESS:
      if (value != D3DTADDRESS_WRAP && value != D3DTADDRESS_CLAMP) return DDERR_INVALIDPARAMS;
      states_.address = value;
      return D3D_OK;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER: return value == D3DTFG_POINT ? D3D_OK : DDERR_UNSUPPORTED;
    default: return DDERR_UNSUPPORTED;
  }
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  if (stage != 0) return DDERR_INVALIDPARAMS;
  // AddRef before Release, so setting the texture already held cannot drop its last reference in
  // between.
  if (texture) texture->AddRef();
  if (texture_) texture_->Release();
  texture_ = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertex_format,
                                        const void* vertices, DWORD count, DWORD) {
  // The flags are ignored; a null vertex pointer is allowed only with a count of 0, which draws
  // nothing.
  if (type != D3DPT_TRIANGLESTRIP || vertex_format != D3DFVF_TLVERTEX || (!vertices && count > 0))
    return DDERR_INVALIDPARAMS;
  if (!in_scene_) return D3DERR_SCENE_NOT_IN_SCENE;
  // The checks run in order parameters, scene, lost, so a lost surface is reported only for an
  // otherwise valid draw inside a scene.
  if (DirectDrawPrivate::surface_lost(*target_) ||
      (texture_ && DirectDrawPrivate::surface_lost(*texture_)))
    return DDERR_SURFACELOST;
  PixelBuffer target = DirectDrawPrivate::surface_pixels(*target_);
  PixelBuffer texture = texture_ ? DirectDrawPrivate::surface_pixels(*texture_) : PixelBuffer{};
  // The source key is passed only with a texture; raster_triangle_strip uses it only when colour
  // keying is also on.
  raster_triangle_strip(target, texture_ ? &texture : nullptr,
                        texture_ ? DirectDrawPrivate::surface_source_key(*texture_) : nullptr,
                        states_, static_cast<const D3DTLVERTEX*>(vertices),
                        static_cast<int>(count));
  return D3D_OK;
}
