// Blended sprites through the Direct3D device on the back buffer.
#include "display/blend_private.h"

#include "display/screen_private.h"
#include "display/sprite_private.h"
#include "window/window_private.h"
#include "core/object_table.h"

namespace {
// The process's one blended-sprite state. `table` holds the records. `direct3d` is asked of the
// DirectDraw object in blend_init. `device` is made lazily by blend_begin and dropped by
// blend_device_release. `in_scene` is true only between a successful BeginScene and blend_end or
// the device release.
struct BlendState {
  ObjectTable* table;
  IDirect3D7* direct3d;
  IDirect3DDevice7* device;
  GUID device_id;
  bool in_scene;
};
BlendState state;

// The last device enumerated is the one used.
HRESULT device_remember(char*, char*, D3DDEVICEDESC7* desc, void* context) {
  *static_cast<GUID*>(context) = desc->deviceGUID;
  // Returning OK keeps the enumeration going, so each later device overwrites the GUID and the
  // last one listed wins.
  return D3DENUMRET_OK;
}

// When enumeration fails, the software RGB device is used. A failed CreateDevice is not checked
// here; blend_begin tests state.device afterwards and returns 0.
void device_create() {
  if (FAILED(state.direct3d->EnumDevices(device_remember, &state.device_id)))
    state.device_id = IID_IDirect3DRGBDevice;
  state.direct3d->CreateDevice(state.device_id, screen_state().back_buffer, &state.device);
}
}  // namespace

std::int32_t blend_init() {
  blend_free_all();  // blended sprites of an earlier start let their textures go
  // blend_free is handed to the table as the function that frees a record.
  state.table = table_create(sizeof(BlendedSprite), 64, blend_free);
  // A second start-up (a new runtime) asks the new DirectDraw object afresh.
  if (state.direct3d) state.direct3d->Release();
  state.direct3d = nullptr;
  IDirectDraw7* directdraw = directdraw_object();
  if (directdraw)
    directdraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&state.direct3d));
  state.in_scene = false;
  return state.direct3d ? 1 : 0;
}

std::intptr_t blend_create(std::intptr_t number, std::intptr_t sprite_number) {
  if (!state.table) return 0;
  // Number -1 asks for an automatic record.
  auto* record = static_cast<BlendedSprite*>(table_slot(state.table, number));
  if (!record) return 0;
  const Sprite* sprite = sprite_get(sprite_number);
  if (!sprite || !(sprite->flags & sprite_flag_texture)) {
    // A numbered slot stays empty (zeroed); an automatic node must not stay in the chain.
    if (number == -1) table_release(state.table, reinterpret_cast<std::intptr_t>(record));
    return 0;
  }
  // The rectangle's corners are top-left, top-right, bottom-left and bottom-right, with texture
  // coordinates 0..1 covering the whole texture. For example, a 32×16 sprite gives (0,0), (32,0),
  // (0,16) and (32,16).
  float w = sprite->width, h = sprite->height;
  const DWORD white = 0xFFFFFFFF;
  record->vertices[0] = D3DTLVERTEX{0, 0, 0, 1, white, 0, 0, 0};
  record->vertices[1] = D3DTLVERTEX{w, 0, 0, 1, white, 0, 1, 0};
  record->vertices[2] = D3DTLVERTEX{0, h, 0, 1, white, 0, 0, 1};
  record->vertices[3] = D3DTLVERTEX{w, h, 0, 1, white, 0, 1, 1};
  record->width = sprite->width;
  record->height = sprite->height;
  record->flags = sprite->flags;
  // Held so that a sprite freed or reloaded too early cannot leave a dangling texture.
  sprite->surface->AddRef();
  record->texture = sprite->surface;
  return reinterpret_cast<std::intptr_t>(record);
}

std::int32_t blend_begin() {
  if (!state.direct3d || screen_state().drawing_off) return 0;
  if (!state.device) device_create();
  if (!state.device || FAILED(state.device->BeginScene())) return 0;
  state.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  state.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  state.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  state.device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
  state.in_scene = true;
  return 1;
}

std::int32_t blend_show(std::intptr_t number, std::int32_t x, std::int32_t y, std::int32_t alpha) {
  auto* record =
      state.table ? static_cast<BlendedSprite*>(table_get(state.table, number)) : nullptr;
  if (!record || !state.device || screen_state().drawing_off) return 0;
  D3DTLVERTEX vertices[4];
  for (int i = 0; i < 4; ++i) {
    vertices[i] = record->vertices[i];
    // The AND keeps the white RGB and replaces the alpha byte with alpha's low 8 bits. For
    // example, alpha 128 gives 0x80FFFFFF; alpha 0x1FF loses bit 8 in the shift and gives
    // 0xFFFFFFFF.
    vertices[i].color &= (static_cast<DWORD>(alpha) << 24) | 0xFFFFFF;
    vertices[i].sx += static_cast<float>(x);
    vertices[i].sy += static_cast<float>(y);
  }
  // Point filtering with clamped addressing maps texels one to one, with no smearing across the
  // edges.
  state.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  state.device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  state.device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  state.device->SetTexture(0, record->texture);
  // The alpha is taken from the second argument, which at stage 0 is the vertex colour's alpha set
  // above.
  state.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  // This returns the HRESULT, so D3D_OK (0) means drawn and a failure code is nonzero.
  return state.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, vertices, 4, 0);
}

void blend_end() {
  // Without a scene, for example after blend_begin failed or the device was released, there is
  // nothing to end.
  if (!state.in_scene) return;
  state.device->EndScene();
  state.in_scene = false;
}

void blend_free(std::intptr_t number) {
  auto* record =
      state.table ? static_cast<BlendedSprite*>(table_get(state.table, number)) : nullptr;
  if (!record) return;
  // This lets go of the reference that blend_create took with AddRef.
  record->texture->Release();
  table_release(state.table, number);
}

void blend_free_all() {
  if (!state.table) return;
  table_walk_start(state.table);
  std::intptr_t number = 0;
  while (table_walk_next(state.table, &number)) blend_free(number);
  // The table lives in the object heap, which runtime_end destroys next.
  state.table = nullptr;
}

void blend_device_release() {
  if (!state.device) return;
  state.device->Release();
  state.device = nullptr;
  // The scene dies with the device, so a later blend_end must not call EndScene on a null device.
  state.in_scene = false;
}
