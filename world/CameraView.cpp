/*
 * Dereferences TheCameraView's pointers afresh on each call, so callers get copies that later
 * camera movement leaves unchanged.
 */
#include "world/CameraView.h"

CameraView TheCameraView;

namespace {
Vec3 Read(const Vec3* v) { return v != nullptr ? *v : Vec3(0.0f, 0.0f, 0.0f); }
}  // namespace

Vec3 CurrentCameraPoint() { return Read(TheCameraView.point); }
Vec3 CurrentCameraRight() { return Read(TheCameraView.right); }
Vec3 CurrentCameraLook() { return Read(TheCameraView.look); }
