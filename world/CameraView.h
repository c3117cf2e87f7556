// The camera as the drawing code reads it: the point the camera follows
// (CameraPoint), its right vector (CameraRight) and its look direction
// (CameraLook). The fields live in the game object; while a mission runs the
// game points TheCameraView at them, and tests point it at their own
// vectors. This module owns nothing and never writes through the pointers.
// A pointer left null reads as (0, 0, 0). Main thread only.
#pragma once

#include "world/VecMath.h"

struct CameraView {
  const Vec3* point = nullptr;  // CameraPoint: x, y the followed map point, z the altitude
  const Vec3* right = nullptr;  // CameraRight: horizontal unit vector to the view's right
  const Vec3* look = nullptr;   // CameraLook: unit vector from the eye to the ground under the point
};

extern CameraView TheCameraView;

Vec3 CurrentCameraPoint();
Vec3 CurrentCameraRight();
Vec3 CurrentCameraLook();
