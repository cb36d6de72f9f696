/* The yardstick tools/startup compares the editor with: the least a GTK 3
 * program does to show a window of the editor's size. One window, not
 * resizable, its drawing area WIDTH x HEIGHT, painted with one fill and one
 * line of text (Pango, as any GTK program draws text), and nothing else.
 * The text grows with the width, so the high-density case draws it at twice
 * the size as the editor does its own.
 *
 *     bare-window WIDTH HEIGHT
 */
#include <gtk/gtk.h>
#include <stdlib.h>

static int g_width = 1166;
static int g_height = 799;

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_paint(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, 14.0 * PANGO_SCALE * g_width / 1166.0);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "A bare GTK 3 window: one fill and one line of text.", -1);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
    cairo_move_to(cr, 20.0 * g_width / 1166.0, 20.0 * g_width / 1166.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    return TRUE;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc == 3) {
        g_width = atoi(argv[1]);
        g_height = atoi(argv[2]);
    }
    if (g_width <= 0 || g_height <= 0) {
        g_printerr("usage: bare-window WIDTH HEIGHT\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare window");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, g_width, g_height);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
