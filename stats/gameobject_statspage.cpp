// Filling the Statistics page's plots and labels from the sampler's samples.
#include "stats/gameobject_statspage.h"

#include "core/number_format.h"

namespace {

constexpr float kRefreshSeconds = 1;

const char* start_label(e_StatsRange p_Range) {
    switch (p_Range) {
        case e_StatsRange::Hour:
            return "1 hour ago";
        case e_StatsRange::Day:
            return "1 day ago";
        case e_StatsRange::Month:
            // Month shares the return after the switch, which also gives a value outside the three
            // cases a label.
            break;
    }
    return "30 days ago";
}

}  // namespace

void GameObject_StatsPage::on_enable() {
    f_Refresh();
}

void GameObject_StatsPage::update() {
    if (!m_Statistics) {
        return;
    }
    // Samples change every frame the town earns; the plots follow at most once a second, and
    // at once when the clock reaches a new minute.
    t_SinceRefresh += engine().time().unscaled_delta_time();
    // A change that arrives within the second is not lost: t_Revision moves only in f_Refresh(),
    // so the difference stands until the wait is over.
    const bool changed =
        m_Statistics->m_History.m_Revision != t_Revision && t_SinceRefresh >= kRefreshSeconds;
    // t_Drawn covers a page enabled before m_Statistics was set, when f_Refresh() returned without
    // drawing.
    if (!t_Drawn || changed || m_Statistics->f_NowMinute() != t_Now) {
        f_Refresh();
    }
}

void GameObject_StatsPage::remap(const engine::CloneMap& map) {
    m_Statistics = map.map(m_Statistics);
    // The loops take references, so each entry is replaced in place by its counterpart from the
    // map.
    for (auto* list : {&m_Tops, &m_Latest, &m_Starts}) {
        for (engine::Text*& text : *list) {
            text = map.map(text);
        }
    }
    for (engine::LinePlot*& plot : m_Plots) {
        plot = map.map(plot);
    }
    for (engine::Button*& button : m_RangeButtons) {
        button = map.map(button);
    }
    m_EmptyNote = map.map(m_EmptyNote);
}

void GameObject_StatsPage::f_ChooseRange(int p_Range) {
    // A number outside 0 to 2 leaves the current range and plots untouched.
    if (p_Range < 0 || p_Range > 2) {
        return;
    }
    m_Range = static_cast<e_StatsRange>(p_Range);
    f_Refresh();
}

void GameObject_StatsPage::f_Refresh() {
    // Runs before the m_Statistics check, so the chosen button turns green even with nothing to
    // plot. A button's position in the list must equal its range's enum value.
    for (std::size_t r = 0; r < m_RangeButtons.size(); ++r) {
        if (m_RangeButtons[r]) {
            if (auto* image = m_RangeButtons[r]->game_object().get<engine::Image>()) {
                image->sprite = static_cast<int>(r) == static_cast<int>(m_Range) ? "ui/button/green"
                                                                                 : "ui/button";
            }
        }
    }
    if (!m_Statistics) {
        return;
    }
    // Records what this drawing is based on; update() compares against these values to decide on
    // the next one.
    t_Drawn = true;
    t_SinceRefresh = 0;
    t_Revision = m_Statistics->m_History.m_Revision;
    t_Now = m_Statistics->f_NowMinute();
    bool empty = true;
    // The same q picks the quantity, its plot and its three labels, so all four lists must keep
    // the order of e_StatsQuantity.
    for (std::size_t q = 0; q < m_Plots.size(); ++q) {
        c_StatsSeries series;
        // Without a current minute the series stays as constructed apart from its span, so the
        // axis still fits the chosen range.
        series.m_Span = f_RangeMinutes(m_Range);
        if (t_Now) {
            series = f_StatsSeries(m_Statistics->m_History, m_Range,
                                   static_cast<e_StatsQuantity>(q), *t_Now);
        }
        // Stays true only while every quantity so far is empty; a single one with samples keeps
        // the note hidden.
        empty = empty && series.m_Empty;
        if (engine::LinePlot* plot = m_Plots[q]) {
            plot->runs = std::move(series.m_Runs);
            plot->shaded = std::move(series.m_Away);
            // x counts back from now: 0 is the right edge and minus the span the left.
            plot->x_min = -series.m_Span;
            plot->x_max = 0;
            plot->y_min = 0;
            plot->y_max = series.m_Top;
        }
        if (m_Tops[q]) {
            m_Tops[q]->text = format_0(series.m_Top);
        }
        if (m_Latest[q]) {
            m_Latest[q]->text = series.m_Empty ? "-" : format_0(series.m_Latest);
        }
        if (m_Starts[q]) {
            m_Starts[q]->text = start_label(m_Range);
        }
    }
    if (m_EmptyNote) {
        m_EmptyNote->set_active(empty);
    }
}
