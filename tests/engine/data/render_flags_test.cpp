/*
 * Parses flags out of model names and checks the members they set. Parsed builds a model, gives it
 * a name and runs ParseNameFlags; flag tokens count only between "yf_" and "_fy" and are separated
 * by underscores. Other cases cover damaged markers, numbers, attach points and a second parse of
 * the same model.
 */
#include <gtest/gtest.h>

#include "engine/model/render_model.h"

namespace {

std::unique_ptr<YFRenderModel> Parsed(const std::string& name) {
    auto m = std::make_unique<YFRenderModel>();
    m->m_name = name;
    m->ParseNameFlags();
    return m;
}

TEST(RenderFlags, TokensSetTheirMembers) {
    EXPECT_TRUE(Parsed("Base_YF_PD_FY")->m_twoSided); // case does not matter
    EXPECT_TRUE(Parsed("x_yf_hgt_fy")->m_heightFlag);
    EXPECT_EQ(Parsed("x_yf_sc_fy")->m_cullSelector, 2);
    EXPECT_EQ(Parsed("x_yf_sc_sd_fy")->m_cullSelector, 3); // a later token overwrites
    EXPECT_EQ(Parsed("x_yf_gw_fy")->m_blendMode, 2);
    EXPECT_EQ(Parsed("x_yf_gb_fy")->m_blendMode, 3);
    EXPECT_TRUE(Parsed("x_yf_hide_fy")->m_hidden);
    EXPECT_FALSE(Parsed("zanzou_yf_gw_pd_tp_fy")->m_afterImage); // the name outside the markers is no token
    EXPECT_TRUE(Parsed("x_yf_zanzou_fy")->m_afterImage);
    EXPECT_TRUE(Parsed("x_yf_tp_fy")->m_translucentPerTriangle);
    EXPECT_EQ(Parsed("x_yf_hn_hx_fy")->m_cameraSideVisibility, 5);
    EXPECT_EQ(Parsed("x_yf_hs_fy")->m_cameraSideVisibility, 2);
    EXPECT_EQ(Parsed("x_yf_he_fy")->m_cameraSideVisibility, 3);
    EXPECT_EQ(Parsed("x_yf_hw_fy")->m_cameraSideVisibility, 4);

    auto both = Parsed("x_yf_pd__gw_fy"); // the empty token matches nothing
    EXPECT_TRUE(both->m_twoSided);
    EXPECT_EQ(both->m_blendMode, 2);

    auto grid = Parsed("grid_yf_da-50_fy");
    EXPECT_TRUE(grid->m_hasDrawOrder);
    // The dash separates the token from its number and is not a minus sign.
    EXPECT_EQ(grid->m_drawOrder, 50);
    EXPECT_EQ(Parsed("shadow_yf_pd_da-99_fy")->m_drawOrder, 99);
}

TEST(RenderFlags, NumbersAndMarkers) {
    // Digits are read up to the first other character, so "7a" gives 7; without a digit the token
    // is ignored.
    EXPECT_EQ(Parsed("x_yf_da-7a_fy")->m_drawOrder, 7);
    EXPECT_FALSE(Parsed("x_yf_da-_fy")->m_hasDrawOrder);
    EXPECT_FALSE(Parsed("x_yf_da-x_fy")->m_hasDrawOrder);
    auto water = Parsed("x_yf_wat-3_fy");
    EXPECT_TRUE(water->m_hasWater);
    EXPECT_EQ(water->m_waterKind, 3);
    EXPECT_FALSE(Parsed("x_yf_wat-_fy")->m_hasWater);
    // The first "_fy" before the first "yf_": no flags.
    EXPECT_FALSE(Parsed("a_fy_b_yf_pd_fy")->m_twoSided);
    EXPECT_FALSE(Parsed("x_yf_pd")->m_twoSided);
    // Only the first 255 bytes take part.
    EXPECT_FALSE(Parsed(std::string(250, 'a') + "_yf_pd_fy")->m_twoSided);
    // 240 + 9 characters make 249, within the limit. With 250 the cut after 255 falls inside "pd"
    // and the closing marker is lost.
    EXPECT_TRUE(Parsed(std::string(240, 'a') + "_yf_pd_fy")->m_twoSided);
    EXPECT_TRUE(Parsed("x_yf_au_av_pd_fy")->m_twoSided);
}

TEST(RenderFlags, AttachPoints) {
    // The "pa-" token needs the "MDL" prefix, and its value is lowered to "hand". The "_kweapon"
    // ending works without prefix and markers but must be lower case.
    EXPECT_EQ(Parsed("MDL_body_yf_pa-Hand_fy")->m_attachPoint, "hand");
    EXPECT_EQ(Parsed("body_yf_pa-hand_fy")->m_attachPoint, "");
    EXPECT_EQ(Parsed("MDL_yf_pa-_fy")->m_attachPoint, "");
    EXPECT_EQ(Parsed("sword_kweapon")->m_attachPoint, "weapon");
    EXPECT_EQ(Parsed("sword_KWEAPON")->m_attachPoint, "");
    EXPECT_EQ(Parsed("MDL_kweapon_yf_pa-grip_fy")->m_attachPoint, "grip"); // the token wins
}

TEST(RenderFlags, NeverCleared) {
    auto m = Parsed("x_yf_pd_gw_fy");
    // A name without tokens resets nothing, so a reused model keeps its earlier flags.
    m->m_name = "plain";
    m->ParseNameFlags();
    EXPECT_TRUE(m->m_twoSided);
    EXPECT_EQ(m->m_blendMode, 2);
}

} // namespace
