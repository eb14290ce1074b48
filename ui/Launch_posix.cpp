// SPDX-License-Identifier: MIT
// GIO first: it knows the desktop's own rules for default programs (per-desktop lists, added associations, the
// MIME cache, programs started over D-Bus). GLib's headers come before Qt's, whose "signals" macro they would trip.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "Launch.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vantrell {

namespace {

struct TUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using TRef = std::unique_ptr<T, TUnref>;

struct TFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using TText = std::unique_ptr<char, TFree>;

// A program that needs a terminal is no use to a window program: on a desktop without one it would start unseen.
bool NeedsTerminal(GAppInfo* program)
{
    return G_IS_DESKTOP_APP_INFO(program) &&
           g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(program), G_KEY_FILE_DESKTOP_KEY_TERMINAL);
}

// The file goes over as one GFile: GIO hands it on as a path or a URL, whichever the program takes, never through a
// shell, and always absolute, so a name like "-x.htm" cannot pass for an option.
bool LaunchDefaultFor(const char* contentType, GFile* file)
{
    const TRef<GAppInfo> program(g_app_info_get_default_for_type(contentType, FALSE));
    if (!program || NeedsTerminal(program.get()))
        return false;
    GList files{file, nullptr, nullptr};
    return g_app_info_launch(program.get(), &files, nullptr, nullptr) != FALSE;
}

// No default set (a desktop's first run): the first graphical program installed that says it takes the type, as
// the desktop's own "Open with" list offers it.
bool LaunchAnyFor(const char* contentType, GFile* file)
{
    GList* programs = g_app_info_get_recommended_for_type(contentType);
    if (programs == nullptr)
        programs = g_app_info_get_all_for_type(contentType);
    bool started = false;
    for (GList* entry = programs; entry != nullptr && !started; entry = entry->next) {
        auto* program = static_cast<GAppInfo*>(entry->data);
        if (NeedsTerminal(program))
            continue;
        GList files{file, nullptr, nullptr};
        started = g_app_info_launch(program, &files, nullptr, nullptr) != FALSE;
    }
    g_list_free_full(programs, g_object_unref);
    return started;
}

// Started without a shell, and reaped by GLib, so it leaves no zombie behind.
bool Spawn(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
    return g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

} // namespace

bool LaunchViewer(form::TViewer viewer, const std::string& path)
{
    const TRef<GFile> file(g_file_new_for_path(path.c_str()));
    const TText absolute(g_file_get_path(file.get()));
    const TText url(g_file_get_uri(file.get()));
    if (!absolute || !url)
        return false;
    if (viewer == form::TViewer::WebBrowser) {
        if (LaunchDefaultFor("text/html", file.get()) || LaunchDefaultFor("x-scheme-handler/http", file.get()))
            return true;
        for (const char* program : {"x-www-browser", "xdg-open", "sensible-browser"}) {
            if (Spawn({program, url.get()}))
                return true;
        }
        return false;
    }
    if (LaunchDefaultFor("text/plain", file.get()))
        return true;
    for (const char* program : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
                                "featherpad", "leafpad", "geany"}) {
        if (Spawn({program, absolute.get()}))
            return true;
    }
    return LaunchAnyFor("text/plain", file.get());
}

bool LaunchDocument(const std::string& pathOrUrl)
{
    const TText scheme(g_uri_parse_scheme(pathOrUrl.c_str()));
    if (scheme)
        return g_app_info_launch_default_for_uri(pathOrUrl.c_str(), nullptr, nullptr) != FALSE;
    const TRef<GFile> file(g_file_new_for_path(pathOrUrl.c_str()));
    const TText name(g_file_get_basename(file.get()));
    const TText type(g_content_type_guess(name.get(), nullptr, 0, nullptr));
    return type && LaunchDefaultFor(type.get(), file.get());
}

} // namespace vantrell
