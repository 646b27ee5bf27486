// The functions the page's script gives the module (web_host.js), by name.
// Texts pass as a pointer and a length into the module's memory, handles
// as the numbers they are there.
#pragma once

#include <cstdint>

#define KESTRUM_WEB_IMPORT(name) __attribute__((import_module("kestrum_host"), import_name(name)))

namespace kestrum::wnd::web::js {
using Handle = std::uintptr_t;
using Text = const char*;

extern "C" {
// Writes the dialog font's base units, across and down, and its size in
// whole pixels into out[0..2].
KESTRUM_WEB_IMPORT("base_units")
void BaseUnits(Text typeface, int typefaceLength, int pointSize, int weight, int italic, int* out);
// A window, described as a JSON object (web_window_host.cpp says what it holds).
KESTRUM_WEB_IMPORT("create_window") void CreateWindow(Text json, int length);
KESTRUM_WEB_IMPORT("destroy_dialog") void DestroyDialog(Handle dialog);
KESTRUM_WEB_IMPORT("set_text") void SetText(Handle window, Text text, int length);
KESTRUM_WEB_IMPORT("set_check") void SetCheck(Handle window, int state);
KESTRUM_WEB_IMPORT("set_enabled") void SetEnabled(Handle window, int enabled);
KESTRUM_WEB_IMPORT("set_shown") void SetShown(Handle window, int shown);
KESTRUM_WEB_IMPORT("set_focus") void SetFocus(Handle window);
KESTRUM_WEB_IMPORT("set_selection") void SetSelection(Handle window, int start, int end);
KESTRUM_WEB_IMPORT("set_focus_cue") void SetFocusCue(Handle dialog, int shown);
KESTRUM_WEB_IMPORT("set_geometry") void SetGeometry(Handle window, int x, int y, int w, int h);
KESTRUM_WEB_IMPORT("set_description") void SetDescription(Handle window, Text text, int length);
// A name the program gave a control after it was made, which its label
// no longer tells (a list made at run time, after its label).
KESTRUM_WEB_IMPORT("set_name") void SetName(Handle window, Text text, int length);
// A radio button's group as screen readers name it: the group's first
// button, and the name.
KESTRUM_WEB_IMPORT("set_group") void SetGroup(Handle window, Handle first, Text name, int length);
// The page's one status line, read out politely when it changes.
KESTRUM_WEB_IMPORT("announce_status") void AnnounceStatus(Text text, int length);
// A list view's columns, rows and empty text, as a JSON object.
KESTRUM_WEB_IMPORT("set_items") void SetItems(Handle window, Text json, int length);
// A dialog's box on the page (left, top, right, bottom in the page's
// pixels), 0 when it has none; the page's area, its width and as far down
// as it scrolls; a modeless dialog moved to a place on the page.
KESTRUM_WEB_IMPORT("frame_rect") int FrameRect(Handle dialog, int* out);
KESTRUM_WEB_IMPORT("work_area") void WorkArea(int* out);
KESTRUM_WEB_IMPORT("move_dialog") void MoveDialog(Handle dialog, int x, int y);
// Whether an edit's text is marked as refused (drawn red).
KESTRUM_WEB_IMPORT("set_refusal") void SetRefusal(Handle window, int refused);
KESTRUM_WEB_IMPORT("invalidate") void Invalidate(Handle window);
// The drawing of one paint, as the commands web_draw_target.h writes.
KESTRUM_WEB_IMPORT("draw") void Draw(Handle window, const std::int32_t* commands, int count);
// Writes the text's width and height in the dialog font into out[0..1].
KESTRUM_WEB_IMPORT("text_extent") void TextExtent(Text text, int length, int* out);
// The text's width in the dialog's face at a pixel size; the ellipsis's.
KESTRUM_WEB_IMPORT("text_width") int TextWidth(Text text, int length, int pixels);
KESTRUM_WEB_IMPORT("ellipsis_width") int EllipsisWidth(int pixels);
// How the window's text is shown (wnd/fitted_text.h): the TextShown as a
// number, the pixel size, and the text as shown (an elided one's two ends
// around the ellipsis).
KESTRUM_WEB_IMPORT("set_fit")
void SetFit(Handle window, int shown, int pixels, Text shownText, int length);
KESTRUM_WEB_IMPORT("set_tip") void SetTip(Handle window, Text text, int length);
// These wait for the person: the call into the module pauses until the
// script's promise settles.
KESTRUM_WEB_IMPORT("run_modal_loop") void RunModalLoop(Handle dialog);
KESTRUM_WEB_IMPORT("track_popup_menu")
int TrackPopupMenu(Handle window, Text itemsJson, int length, int x, int y);
// Asks for a name in the page's own prompt, titled and listing the
// filters (each "Description (*.ext)", one a line); writes the chosen name
// (at most capacity bytes) and returns its length; -1 when the person
// cancelled.
KESTRUM_WEB_IMPORT("get_save_file_name")
int GetSaveFileName(Text title, int titleLength, Text defaultName, int length, Text filters,
                    int filtersLength, char* chosen, int capacity);
// The browser's file picker, in the page's own prompt, titled and offering
// the filters' endings: puts the picked file among the page's files
// (kestrum_module.js), writes its name there as UTF-8 and returns the
// name's length; -1 when the person cancelled.
KESTRUM_WEB_IMPORT("get_open_file_name")
int GetOpenFileName(Text title, int titleLength, Text filters, int filtersLength, char* chosen,
                    int capacity);
KESTRUM_WEB_IMPORT("end_modal_loop") void EndModalLoop(Handle dialog);
KESTRUM_WEB_IMPORT("set_clipboard_text") int SetClipboardText(Text text, int length);
KESTRUM_WEB_IMPORT("copy_window_image") int CopyWindowImage(Handle window);
// The window's picture as the bytes of a PNG file: written into png when
// they fit its capacity; returns their number, -1 for no picture.
KESTRUM_WEB_IMPORT("window_image") int WindowImage(Handle window, char* png, int capacity);
// A picture's drawing (the commands of draw) replayed on a canvas of width
// x height at scale times the screen's pixels: onto the clipboard, or its
// PNG bytes written as window_image writes them.
KESTRUM_WEB_IMPORT("copy_picture")
int CopyPicture(const std::int32_t* commands, int count, int width, int height, int scale);
KESTRUM_WEB_IMPORT("picture_png")
int PicturePng(const std::int32_t* commands, int count, int width, int height, int scale, char* png,
               int capacity);
KESTRUM_WEB_IMPORT("message_box")
void MessageBox(Text text, int length, Text caption, int captionLength);
}

}  // namespace kestrum::wnd::web::js
