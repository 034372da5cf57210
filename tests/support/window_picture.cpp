#include "tests/support/window_picture.h"

#include "platform/com_ptr.h"

#include <wincodec.h>

#include <fstream>

WindowPicture TakePicture(HWND window)
{
    const HWND root = GetAncestor(window, GA_ROOT);
    HideCaret(nullptr);
    RedrawWindow(root, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT frame{};
    GetWindowRect(root, &frame);
    WindowPicture picture;
    picture.width = frame.right - frame.left;
    picture.height = frame.bottom - frame.top;

    const HDC dc = GetWindowDC(root);
    BITMAPINFO info{};
    // A negative height makes the rows run from the top.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC copy = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, picture.width, picture.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const BYTE*>(bits);
    picture.pixels.assign(first, first + picture.RowBytes() * picture.height);
    SelectObject(copy, previous);
    DeleteDC(copy);
    DeleteObject(bitmap);
    ReleaseDC(root, dc);
    ShowCaret(nullptr);
    return picture;
}

void WriteBitmapFile(const std::string& path, const WindowPicture& picture)
{
    constexpr WORD kBitmapSignature = 0x4D42;
    const BITMAPINFOHEADER info{
        sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD bytes = static_cast<DWORD>(picture.pixels.size());
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const BITMAPFILEHEADER header{kBitmapSignature, offset + bytes, 0, 0, offset};
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(&header), sizeof(header))
        .write(reinterpret_cast<const char*>(&info), sizeof(info))
        .write(reinterpret_cast<const char*>(picture.pixels.data()), bytes);
}

std::string EncodePng(const WindowPicture& picture)
{
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    const bool encoded = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_IWICImagingFactory, factory.PutVoid())) &&
                         SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())) &&
                         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) &&
                         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
                         SUCCEEDED(encoder->CreateNewFrame(frame.Put(), options.Put())) &&
                         SUCCEEDED(frame->Initialize(options.Get())) &&
                         SUCCEEDED(frame->SetSize(picture.width, picture.height)) &&
                         SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
                         SUCCEEDED(frame->WritePixels(picture.height, static_cast<UINT>(picture.RowBytes()),
                                                      static_cast<UINT>(picture.pixels.size()),
                                                      const_cast<BYTE*>(picture.pixels.data()))) &&
                         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (!encoded)
        return {};
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.Get(), &memory)))
        return {};
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    std::string png(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return png;
}
