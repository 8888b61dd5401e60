// The scene builder: owns the bars, keeps painter, selection and clipping, draws and picks.
#pragma once
#include "bar_painter.h"
#include "scene/bar_info.h"

struct ICubrix : public IUnknown {
    virtual IBarPainter *__stdcall SetPainter(IBarPainter *painter) = 0;
    virtual int __stdcall Reserved() = 0;
    virtual int __stdcall SetClipping(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) = 0;
    virtual int __stdcall ResetClipping() = 0;
    virtual int __stdcall ImportData(const BarMatrix *matrix) = 0;
    virtual HRESULT __stdcall Draw(IDirect3DDevice7 *device) = 0;
    virtual HRESULT __stdcall Pick(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y) = 0;
    virtual int __stdcall SetSelected(int index) = 0;
};
