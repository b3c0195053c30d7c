/*
 * Holds the constant tables of items, spells, talents and resonances and answers lookups in them
 * by id. Items are found through a small hash table, spells and resonances by binary search in
 * sorted indexes; both kinds of index are made at compile time and lead back to a position in the
 * original table. The table order therefore carries meaning: it gives the positions handed to
 * callers, the fallback entry and the split between item groups. Compile-time assertions stop the
 * build on a repeated id or on a recipe that names an unknown item. Talents must be defined before
 * resonances, which copy them by id.
 */
#include "dados/itens.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace itens {

// Positions 0..19 are offered in every match, 20..25 (the situational items) need the
// evolution rules, 26..40 (components and items with passives) also the item tree, and
// 41..46 (the items with actives) also rule set 200.
constexpr std::array<ItemDef, 47> tabelaItens = {{
    // 0
    {.id = "passos_eter",
     .nome = {"Passos de Éter", "Ether Steps", "エーテルステップ"},
     .descricao = {"+12% de velocidade de ataque, +40 de velocidade.",
                   "+12% attack speed, +40 movement speed.",
                   "攻撃速度+12%、移動速度+40。"},
     .categoria = CategoriaItem::movimento,
     .preco = 650,
     .bonus = {.velAtaquePct = 0.12, .velocidade = 40},
     .botas = true,
     .pecas = {"sapatilha_leve", "adaga_vento"}},
    // 1
    {.id = "grevas_runicas",
     .nome = {"Grevas Rúnicas", "Runic Greaves", "ルーングリーヴ"},
     .descricao = {"+18 de armadura, +40 de velocidade.",
                   "+18 armor, +40 movement speed.",
                   "物理防御+18、移動速度+40。"},
     .categoria = CategoriaItem::movimento,
     .preco = 650,
     .bonus = {.armadura = 18, .velocidade = 40},
     .botas = true,
     .pecas = {"sapatilha_leve"}},
    // 2
    {.id = "sandalias_arcanas",
     .nome = {"Sandálias Arcanas", "Arcane Sandals", "アルカナサンダル"},
     .descricao = {"+10% de recarga, +40 de velocidade.",
                   "+10% cooldown reduction, +40 movement speed.",
                   "クールダウン短縮+10%、移動速度+40。"},
     .categoria = CategoriaItem::movimento,
     .preco = 650,
     .bonus = {.reducaoRecarga = 0.1, .velocidade = 40},
     .botas = true,
     .pecas = {"sapatilha_leve"}},
    // 3
    {.id = "lamina_fendida",
     .nome = {"Lâmina Fendida", "Riven Blade", "リヴンブレード"},
     .descricao = {"+48 de ataque, +10% de recarga.",
                   "+48 attack, +10% cooldown reduction.",
                   "攻撃力+48、クールダウン短縮+10%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 1850,
     .bonus = {.ataque = 48, .reducaoRecarga = 0.1},
     .pecas = {"fio_cobre", "gema_ritmo"}},
    // 4
    {.id = "gume_carmesim",
     .nome = {"Gume Carmesim", "Crimson Edge", "クリムゾンエッジ"},
     .descricao = {"+38 de ataque, +16% de roubo de vida.",
                   "+38 attack, +16% life steal.",
                   "攻撃力+38、ライフスティール+16%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 1900,
     .bonus = {.ataque = 38, .rouboVida = 0.16},
     .pecas = {"fio_cobre", "cristal_vigor"}},
    // 5
    {.id = "arco_vendaval",
     .nome = {"Arco do Vendaval", "Gale Bow", "ゲイルボウ"},
     .descricao = {"+40% de velocidade de ataque, +20% de chance de crítico, +5% de velocidade.",
                   "+40% attack speed, +20% critical chance, +5% movement speed.",
                   "攻撃速度+40%、クリティカル率+20%、移動速度+5%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2000,
     .bonus = {.velAtaquePct = 0.4, .critico = 0.2, .velocidadePct = 0.05},
     .pecas = {"adaga_vento", "luva_faisca"}},
    // 6
    {.id = "coroa_executor",
     .nome = {"Coroa do Executor", "Executioner's Crown", "処刑者の冠"},
     .descricao = {"+65 de ataque, +25% de chance de crítico.",
                   "+65 attack, +25% critical chance.",
                   "攻撃力+65、クリティカル率+25%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2350,
     .bonus = {.ataque = 65, .critico = 0.25},
     .pecas = {"fio_cobre", "luva_faisca"}},
    // 7
    {.id = "ferrao_partido",
     .nome = {"Ferrão Partido", "Broken Sting", "ブロークンスティング"},
     .descricao = {"+32 de ataque, +18% de velocidade de ataque, +22 de penetração.",
                   "+32 attack, +18% attack speed, +22 penetration.",
                   "攻撃力+32、攻撃速度+18%、物理貫通+22。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2100,
     .bonus = {.ataque = 32, .velAtaquePct = 0.18, .penetracao = 22},
     .pecas = {"adaga_vento", "fio_cobre"}},
    // 8
    {.id = "machado_runico",
     .nome = {"Machado Rúnico", "Runic Axe", "ルーンアックス"},
     .descricao = {"+40 de ataque, +380 de vida, +10% de recarga.",
                   "+40 attack, +380 health, +10% cooldown reduction.",
                   "攻撃力+40、体力+380、クールダウン短縮+10%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2200,
     .bonus = {.ataque = 40, .vida = 380, .reducaoRecarga = 0.1},
     .pecas = {"fio_cobre", "cristal_vigor"}},
    // 9
    {.id = "tomo_veu",
     .nome = {"Tomo do Véu", "Tome of the Veil", "ヴェールの書"},
     .descricao = {"+80 de poder, +10% de recarga.",
                   "+80 power, +10% cooldown reduction.",
                   "魔力+80、クールダウン短縮+10%。"},
     .categoria = CategoriaItem::magia,
     .preco = 1900,
     .bonus = {.poder = 80, .reducaoRecarga = 0.1},
     .pecas = {"pergaminho_eco", "gema_ritmo"}},
    // 10
    {.id = "cetro_estelar",
     .nome = {"Cetro Estelar", "Stellar Scepter", "ステラセプター"},
     .descricao = {"+115 de poder.",
                   "+115 power.",
                   "魔力+115。"},
     .categoria = CategoriaItem::magia,
     .preco = 2250,
     .bonus = {.poder = 115},
     .pecas = {"pergaminho_eco", "pergaminho_eco"}},
    // 11
    {.id = "orbe_faminto",
     .nome = {"Orbe Faminto", "Hungry Orb", "ハングリーオーブ"},
     .descricao = {"+65 de poder, +200 de vida, +15% de vampirismo mágico.",
                   "+65 power, +200 health, +15% magic vamp.",
                   "魔力+65、体力+200、魔法吸収+15%。"},
     .categoria = CategoriaItem::magia,
     .preco = 1950,
     .bonus = {.poder = 65, .vida = 200, .vampirismo = 0.15},
     .pecas = {"pergaminho_eco", "cristal_vigor"}},
    // 12
    {.id = "chama_oca",
     .nome = {"Chama Oca", "Hollow Flame", "ホロウフレイム"},
     .descricao = {"+70 de poder, +18 de penetração mágica.",
                   "+70 power, +18 magic penetration.",
                   "魔力+70、魔法貫通+18。"},
     .categoria = CategoriaItem::magia,
     .preco = 2050,
     .bonus = {.poder = 70, .penetracaoMagica = 18},
     .pecas = {"pergaminho_eco", "pergaminho_eco"}},
    // 13
    {.id = "couraca_solar",
     .nome = {"Couraça Solar", "Solar Cuirass", "ソーラーキュイラス"},
     .descricao = {"+480 de vida, +48 de armadura.",
                   "+480 health, +48 armor.",
                   "体力+480、物理防御+48。"},
     .categoria = CategoriaItem::defesa,
     .preco = 1800,
     .bonus = {.vida = 480, .armadura = 48},
     .pecas = {"placa_ferro", "cristal_vigor"}},
    // 14
    {.id = "manto_prismatico",
     .nome = {"Manto Prismático", "Prismatic Mantle", "プリズムマント"},
     .descricao = {"+480 de vida, +48 de resistência mágica.",
                   "+480 health, +48 magic resistance.",
                   "体力+480、魔法防御+48。"},
     .categoria = CategoriaItem::defesa,
     .preco = 1800,
     .bonus = {.vida = 480, .resistencia = 48},
     .pecas = {"veu_orvalho", "cristal_vigor"}},
    // 15
    {.id = "coracao_mare",
     .nome = {"Coração da Maré", "Heart of the Tide", "潮の心臓"},
     .descricao = {"+1050 de vida, +12 de vida por segundo.",
                   "+1050 health, +12 health per second.",
                   "体力+1050、毎秒体力回復+12。"},
     .categoria = CategoriaItem::defesa,
     .preco = 2000,
     .bonus = {.vida = 1050, .regeneracao = 12},
     .pecas = {"cristal_vigor", "cristal_vigor"}},
    // 16
    {.id = "egide_viva",
     .nome = {"Égide Viva", "Living Aegis", "リビングイージス"},
     .descricao = {"+360 de vida, +30 de armadura, +30 de resistência mágica, +10% de recarga.",
                   "+360 health, +30 armor, +30 magic resistance, +10% cooldown reduction.",
                   "体力+360、物理防御+30、魔法防御+30、クールダウン短縮+10%。"},
     .categoria = CategoriaItem::defesa,
     .preco = 2150,
     .bonus = {.vida = 360, .armadura = 30, .resistencia = 30, .reducaoRecarga = 0.1},
     .pecas = {"placa_ferro", "veu_orvalho"}},
    // 17
    {.id = "bastiao_basalto",
     .nome = {"Bastião de Basalto", "Basalt Bastion", "バサルトバスティオン"},
     .descricao = {"+220 de vida, +72 de armadura.",
                   "+220 health, +72 armor.",
                   "体力+220、物理防御+72。"},
     .categoria = CategoriaItem::defesa,
     .preco = 1950,
     .bonus = {.vida = 220, .armadura = 72},
     .pecas = {"placa_ferro", "placa_ferro"}},
    // 18
    {.id = "talisma_elo",
     .nome = {"Talismã do Elo", "Bond Talisman", "絆のタリスマン"},
     .descricao = {"+400 de vida, +12% de recarga, +15% de cura e escudo.",
                   "+400 health, +12% cooldown reduction, +15% healing and shields.",
                   "体力+400、クールダウン短縮+12%、回復・シールド効果+15%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 1750,
     .bonus = {.vida = 400, .reducaoRecarga = 0.12, .curaEscudo = 0.15},
     .pecas = {"cristal_vigor", "gema_ritmo"}},
    // 19
    {.id = "lanterna_selva",
     .nome = {"Lanterna da Selva", "Wild Lantern", "ワイルドランタン"},
     .descricao = {"+25 de ataque, +6 de vida por segundo, +30% de dano em feras.",
                   "+25 attack, +6 health per second, +30% damage to beasts.",
                   "攻撃力+25、毎秒体力回復+6、モンスターへのダメージ+30%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 800,
     .bonus = {.ataque = 25, .regeneracao = 6, .danoFeras = 0.3},
     .pecas = {"fio_cobre"}},
    // 20
    {.id = "agulha_vazio",
     .nome = {"Agulha do Vazio", "Void Needle", "虚空の針"},
     .descricao = {"+38 de ataque, +14 de penetração. Dano em heróis reduz a cura recebida em 35% por 3 s. Não acumula.",
                   "+38 attack, +14 penetration. Damaging heroes reduces healing received by 35% for 3 s. Does not stack.",
                   "攻撃力+38、物理貫通+14。ヒーローにダメージを与えると、その回復効果を3秒間35%減らす。重複しない。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2050,
     .bonus = {.ataque = 38, .penetracao = 14, .cortaCura = 0.35},
     .pecas = {"fio_cobre", "adaga_vento"}},
    // 21
    {.id = "incenso_quietude",
     .nome = {"Incenso da Quietude", "Stillness Incense", "静寂の香"},
     .descricao = {"+65 de poder, +8% de recarga. Dano em heróis reduz a cura recebida em 35% por 3 s. Não acumula.",
                   "+65 power, +8% cooldown reduction. Damaging heroes reduces healing received by 35% for 3 s. Does not stack.",
                   "魔力+65、クールダウン短縮+8%。ヒーローにダメージを与えると、その回復効果を3秒間35%減らす。重複しない。"},
     .categoria = CategoriaItem::magia,
     .preco = 2050,
     .bonus = {.poder = 65, .reducaoRecarga = 0.08, .cortaCura = 0.35},
     .pecas = {"pergaminho_eco", "gema_ritmo"}},
    // 22
    {.id = "cinzel_aurora",
     .nome = {"Cinzel da Aurora", "Dawn Chisel", "夜明けの鑿"},
     .descricao = {"+46 de ataque, +8 de penetração. Causa 25% mais dano ao escudo, sem aumentar o dano à vida. Não acumula.",
                   "+46 attack, +8 penetration. Deals 25% more shield damage without increasing health damage. Does not stack.",
                   "攻撃力+46、物理貫通+8。シールドへのダメージが25%増える（体力へのダメージは増えない）。重複しない。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2200,
     .bonus = {.ataque = 46, .penetracao = 8, .danoEscudoExtra = 0.25},
     .pecas = {"fio_cobre", "luva_faisca"}},
    // 23
    {.id = "lente_horizonte",
     .nome = {"Lente do Horizonte", "Horizon Lens", "地平のレンズ"},
     .descricao = {"+70 de poder, +12 de penetração mágica. Causa 25% mais dano ao escudo. Não acumula.",
                   "+70 power, +12 magic penetration. Deals 25% more shield damage. Does not stack.",
                   "魔力+70、魔法貫通+12。シールドへのダメージが25%増える。重複しない。"},
     .categoria = CategoriaItem::magia,
     .preco = 2300,
     .bonus = {.poder = 70, .penetracaoMagica = 12, .danoEscudoExtra = 0.25},
     .pecas = {"pergaminho_eco", "pergaminho_eco"}},
    // 24
    {.id = "malha_reticencia",
     .nome = {"Malha da Reticência", "Restraint Mesh", "耐縛の鎖帷子"},
     .descricao = {"+380 de vida, +32 de armadura. Atordoamentos e prisões duram 25% menos; não reduz empurrões. Não acumula.",
                   "+380 health, +32 armor. Stuns and roots last 25% less; knockbacks are unchanged. Does not stack.",
                   "体力+380、物理防御+32。スタンと拘束の時間が25%短くなる（ノックバックは変わらない）。重複しない。"},
     .categoria = CategoriaItem::defesa,
     .preco = 2100,
     .bonus = {.vida = 380, .armadura = 32, .tenacidade = 0.25},
     .pecas = {"placa_ferro", "cristal_vigor"}},
    // 25
    {.id = "broche_cadencia",
     .nome = {"Broche da Cadência", "Cadence Brooch", "律動のブローチ"},
     .descricao = {"+300 de vida, +12% de cura e escudo, +8% de recarga e 15% de resistência a atordoamento e prisão.",
                   "+300 health, +12% healing and shields, +8% cooldown reduction and 15% stun/root resistance.",
                   "体力+300、回復・シールド効果+12%、クールダウン短縮+8%、スタン・拘束耐性15%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 1850,
     .bonus = {.vida = 300, .reducaoRecarga = 0.08, .curaEscudo = 0.12, .tenacidade = 0.15},
     .pecas = {"cristal_vigor", "gema_ritmo"}},
    // 26
    {.id = "fio_cobre",
     .nome = {"Fio de Cobre", "Copper Edge", "銅の刃"},
     .descricao = {"+12 de ataque.",
                   "+12 attack.",
                   "攻撃力+12。"},
     .categoria = CategoriaItem::ataque,
     .preco = 350,
     .bonus = {.ataque = 12},
     .componente = true},
    // 27
    {.id = "adaga_vento",
     .nome = {"Adaga do Vento", "Wind Dagger", "風の短剣"},
     .descricao = {"+12% de velocidade de ataque.",
                   "+12% attack speed.",
                   "攻撃速度+12%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 300,
     .bonus = {.velAtaquePct = 0.12},
     .componente = true},
    // 28
    {.id = "luva_faisca",
     .nome = {"Luva da Faísca", "Spark Glove", "火花の手袋"},
     .descricao = {"+10% de chance de crítico.",
                   "+10% critical chance.",
                   "クリティカル率+10%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 400,
     .bonus = {.critico = 0.1},
     .componente = true},
    // 29
    {.id = "pergaminho_eco",
     .nome = {"Pergaminho do Eco", "Echo Scroll", "残響の巻物"},
     .descricao = {"+25 de poder.",
                   "+25 power.",
                   "魔力+25。"},
     .categoria = CategoriaItem::magia,
     .preco = 400,
     .bonus = {.poder = 25},
     .componente = true},
    // 30
    {.id = "gema_ritmo",
     .nome = {"Gema do Ritmo", "Rhythm Gem", "リズムの宝石"},
     .descricao = {"+8% de recarga.",
                   "+8% cooldown reduction.",
                   "クールダウン短縮+8%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 400,
     .bonus = {.reducaoRecarga = 0.08},
     .componente = true},
    // 31
    {.id = "cristal_vigor",
     .nome = {"Cristal do Vigor", "Vigor Crystal", "活力の結晶"},
     .descricao = {"+200 de vida.",
                   "+200 health.",
                   "体力+200。"},
     .categoria = CategoriaItem::defesa,
     .preco = 400,
     .bonus = {.vida = 200},
     .componente = true},
    // 32
    {.id = "placa_ferro",
     .nome = {"Placa de Ferro-Rubro", "Redsteel Plate", "赤鉄の板"},
     .descricao = {"+15 de armadura.",
                   "+15 armor.",
                   "物理防御+15。"},
     .categoria = CategoriaItem::defesa,
     .preco = 350,
     .bonus = {.armadura = 15},
     .componente = true},
    // 33
    {.id = "veu_orvalho",
     .nome = {"Véu de Orvalho", "Dew Veil", "露のヴェール"},
     .descricao = {"+15 de resistência mágica.",
                   "+15 magic resistance.",
                   "魔法防御+15。"},
     .categoria = CategoriaItem::defesa,
     .preco = 350,
     .bonus = {.resistencia = 15},
     .componente = true},
    // 34
    {.id = "sapatilha_leve",
     .nome = {"Sapatilha Leve", "Light Slippers", "軽やかな靴"},
     .descricao = {"+20 de velocidade.",
                   "+20 movement speed.",
                   "移動速度+20。"},
     .categoria = CategoriaItem::movimento,
     .preco = 250,
     .bonus = {.velocidade = 20},
     .componente = true},
    // 35
    {.id = "lamina_eclipse",
     .nome = {"Lâmina do Eclipse", "Eclipse Blade", "日食の刃"},
     .descricao = {"+40 de ataque, +15% de velocidade de ataque.",
                   "+40 attack, +15% attack speed.",
                   "攻撃力+40、攻撃速度+15%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2300,
     .bonus = {.ataque = 40, .velAtaquePct = 0.15},
     .pecas = {"fio_cobre", "adaga_vento"},
     .passiva = TextoL{"Eco do Eclipse: a cada 3º golpe básico, dano mágico extra (40 + 6 por nível).",
                       "Eclipse Echo: every 3rd basic attack deals bonus magic damage (40 + 6 per level).",
                       "日食の残響：通常攻撃3回ごとに追加の魔法ダメージ（40 + レベルごとに6）。"}},
    // 36
    {.id = "brasa_viva",
     .nome = {"Cetro de Brasa Viva", "Livingember Scepter", "生きた燠の杖"},
     .descricao = {"+75 de poder.",
                   "+75 power.",
                   "魔力+75。"},
     .categoria = CategoriaItem::magia,
     .preco = 2200,
     .bonus = {.poder = 75},
     .pecas = {"pergaminho_eco", "pergaminho_eco"},
     .passiva = TextoL{"Brasa: habilidades que acertam heróis causam dano mágico extra (30 + 15% do poder; 4 s por alvo).",
                       "Ember: abilities that hit champions deal bonus magic damage (30 + 15% power; 4 s per target).",
                       "燠火：ヒーローに命中したスキルが追加の魔法ダメージを与える（30 + 魔力の15%、対象ごとに4秒）。"}},
    // 37
    {.id = "couraca_cardos",
     .nome = {"Couraça de Cardos", "Thistle Cuirass", "アザミの胸当て"},
     .descricao = {"+250 de vida, +55 de armadura.",
                   "+250 health, +55 armor.",
                   "体力+250、物理防御+55。"},
     .categoria = CategoriaItem::defesa,
     .preco = 2000,
     .bonus = {.vida = 250, .armadura = 55},
     .pecas = {"placa_ferro", "cristal_vigor"},
     .passiva = TextoL{"Cardos: golpes básicos de heróis contra você devolvem 10 + 25% do dano como dano mágico.",
                       "Thistles: champion basic attacks against you reflect 10 + 25% of the damage as magic damage.",
                       "アザミ：ヒーローの通常攻撃を受けると、そのダメージの10 + 25%を魔法ダメージとして返す。"}},
    // 38
    {.id = "egide_crepusculo",
     .nome = {"Égide do Crepúsculo", "Twilight Aegis", "黄昏のイージス"},
     .descricao = {"+400 de vida, +30 de resistência mágica.",
                   "+400 health, +30 magic resistance.",
                   "体力+400、魔法防御+30。"},
     .categoria = CategoriaItem::defesa,
     .preco = 2100,
     .bonus = {.vida = 400, .resistencia = 30},
     .pecas = {"veu_orvalho", "cristal_vigor"},
     .passiva = TextoL{"Crepúsculo: abaixo de 35% de vida, ganha um escudo (300 + 10% da vida máxima) por 3 s. Recarga 40 s.",
                       "Twilight: below 35% health, gain a shield (300 + 10% max health) for 3 s. 40 s cooldown.",
                       "黄昏：体力が35%を下回ると、3秒間シールド（300 + 最大体力の10%）を得る。クールダウン40秒。"}},
    // 39
    {.id = "botas_relampago",
     .nome = {"Botas do Relâmpago", "Thunder Boots", "稲妻のブーツ"},
     .descricao = {"+45 de velocidade.",
                   "+45 movement speed.",
                   "移動速度+45。"},
     .categoria = CategoriaItem::movimento,
     .preco = 700,
     .bonus = {.velocidade = 45},
     .botas = true,
     .pecas = {"sapatilha_leve"},
     .passiva = TextoL{"Trovão: fora de combate, +20% de velocidade (rastro elétrico).",
                       "Thunder: out of combat, +20% movement speed (electric trail).",
                       "雷鳴：戦闘外で移動速度+20%（電撃の軌跡）。"}},
    // 40
    {.id = "coroa_colheita",
     .nome = {"Coroa da Colheita", "Harvest Crown", "収穫の冠"},
     .descricao = {"+300 de vida, +10% de recarga, +8% de cura e escudo.",
                   "+300 health, +10% cooldown reduction, +8% healing and shields.",
                   "体力+300、クールダウン短縮+10%、回復・シールド効果+8%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 1800,
     .bonus = {.vida = 300, .reducaoRecarga = 0.1, .curaEscudo = 0.08},
     .pecas = {"cristal_vigor", "gema_ritmo"},
     .passiva = TextoL{"Colheita: abate ou assistência em herói cura 12% da sua vida máxima.",
                       "Harvest: a champion takedown heals 12% of your max health.",
                       "収穫：ヒーローのキルまたはアシストで最大体力の12%を回復する。"}},
    // 41
    {.id = "ampulheta_veu",
     .nome = {"Ampulheta do Véu", "Veil Hourglass", "ヴェールの砂時計"},
     .descricao = {"+65 de poder, +30 de armadura.",
                   "+65 power, +30 armor.",
                   "魔力+65、物理防御+30。"},
     .categoria = CategoriaItem::magia,
     .preco = 2400,
     .bonus = {.poder = 65, .armadura = 30},
     .pecas = {"pergaminho_eco", "placa_ferro"},
     .ativo = TextoL{"Ativo — Pausa do Véu: fica intocável e parado por 2 s. Recarga 100 s.",
                     "Active — Veil Pause: become untouchable and still for 2 s. 100 s cooldown.",
                     "発動 — ヴェールの休止：2秒間、無敵になり動けなくなる。クールダウン100秒。"},
     .recargaAtivo = 100},
    // 42
    {.id = "pulso_libertador",
     .nome = {"Pulso Libertador", "Freeing Pulse", "解放の鼓動"},
     .descricao = {"+200 de vida, +35 de resistência mágica.",
                   "+200 health, +35 magic resistance.",
                   "体力+200、魔法防御+35。"},
     .categoria = CategoriaItem::defesa,
     .preco = 1900,
     .bonus = {.vida = 200, .resistencia = 35},
     .pecas = {"veu_orvalho", "cristal_vigor"},
     .ativo = TextoL{"Ativo — Libertar: remove atordoamento, prisão, lentidão e empurrão. Recarga 90 s.",
                     "Active — Break Free: removes stun, root, slow and knockback. 90 s cooldown.",
                     "発動 — 解放：スタン、拘束、スロウ、ノックバックを解除する。クールダウン90秒。"},
     .recargaAtivo = 90},
    // 43
    {.id = "egide_coral",
     .nome = {"Égide de Coral", "Coral Aegis", "珊瑚のイージス"},
     .descricao = {"+250 de vida, +10% de recarga.",
                   "+250 health, +10% cooldown reduction.",
                   "体力+250、クールダウン短縮+10%。"},
     .categoria = CategoriaItem::suporte,
     .preco = 1900,
     .bonus = {.vida = 250, .reducaoRecarga = 0.1},
     .pecas = {"cristal_vigor", "gema_ritmo"},
     .ativo = TextoL{"Ativo — Recife: escudo de 150 + 12% da sua vida máxima em você e nos aliados a até 600 por 3 s. Recarga 75 s.",
                     "Active — Reef: shield of 150 + 12% of your max health on you and allies within 600 for 3 s. 75 s cooldown.",
                     "発動 — 珊瑚礁：自分と600以内の味方に、3秒間150 + 自分の最大体力の12%のシールドを付与する。クールダウン75秒。"},
     .recargaAtivo = 75},
    // 44
    {.id = "lamina_veloz",
     .nome = {"Lâmina Veloz", "Swift Blade", "疾風の刃"},
     .descricao = {"+35 de ataque, +8% de velocidade.",
                   "+35 attack, +8% movement speed.",
                   "攻撃力+35、移動速度+8%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2000,
     .bonus = {.ataque = 35, .velocidadePct = 0.08},
     .pecas = {"fio_cobre", "sapatilha_leve"},
     .ativo = TextoL{"Ativo — Disparada: +40% de velocidade por 3 s. Recarga 60 s.",
                     "Active — Dash: +40% movement speed for 3 s. 60 s cooldown.",
                     "発動 — 疾走：3秒間、移動速度+40%。クールダウン60秒。"},
     .recargaAtivo = 60},
    // 45
    {.id = "orbe_gelido",
     .nome = {"Orbe Gélido", "Frost Orb", "凍てつくオーブ"},
     .descricao = {"+60 de poder, +150 de vida.",
                   "+60 power, +150 health.",
                   "魔力+60、体力+150。"},
     .categoria = CategoriaItem::magia,
     .preco = 2100,
     .bonus = {.poder = 60, .vida = 150},
     .pecas = {"pergaminho_eco", "cristal_vigor"},
     .ativo = TextoL{"Ativo — Geada: área de 380 no ponto mirado (até 700): 100 + 30% do poder de dano mágico e 40% de lentidão por 2 s. Recarga 60 s.",
                     "Active — Frost: 380 area at the aimed point (up to 700): 100 + 30% power magic damage and 40% slow for 2 s. 60 s cooldown.",
                     "発動 — 霜：狙った地点（最大700）の範囲380に、100 + 魔力の30%の魔法ダメージと2秒間40%のスロウを与える。クールダウン60秒。"},
     .recargaAtivo = 60},
    // 46
    {.id = "garra_rubra",
     .nome = {"Garra Rubra", "Crimson Claw", "紅の爪"},
     .descricao = {"+45 de ataque, +8% de roubo de vida.",
                   "+45 attack, +8% life steal.",
                   "攻撃力+45、ライフスティール+8%。"},
     .categoria = CategoriaItem::ataque,
     .preco = 2300,
     .bonus = {.ataque = 45, .rouboVida = 0.08},
     .pecas = {"fio_cobre", "adaga_vento"},
     .ativo = TextoL{"Ativo — Dilacerar: golpeia o herói inimigo mais perto (até 500): 120 + 60% do ataque de dano físico e cura metade. Recarga 60 s.",
                     "Active — Rend: strikes the nearest enemy champion (up to 500): 120 + 60% attack physical damage and heals half. 60 s cooldown.",
                     "発動 — 引き裂き：最も近い敵ヒーロー（最大500）に120 + 攻撃力の60%の物理ダメージを与え、その半分を回復する。クールダウン60秒。"},
     .recargaAtivo = 60},
}};

// The order of these entries is part of the interface: posicaoCentelha returns it, so "salto" is 0
// and "arrancada" is 5, and inserting an entry in the middle renumbers those after it. The first
// entry is also what centelhaPorId gives for an unknown id, so a new first entry changes that
// default. An alcance of 0 does not mean that a spell touches only its user: "restauro" has 0
// although its text also heals nearby allies, so that distance is not kept here.
constexpr std::array<CentelhaDef, 6> tabelaCentelhas = {{
    {.id = "salto",
     .nome = {"Salto Fásico", "Phase Leap", "フェイズリープ"},
     .descricao = {"Teleporta uma distância curta na direção mirada.",
                   "Teleports a short distance in the aimed direction.",
                   "狙った方向へ短い距離をテレポートする。"},
     .recarga = 110,
     .alcance = 420},
    {.id = "restauro",
     .nome = {"Restauro", "Restore", "リストア"},
     .descricao = {"Cura 18% da vida máxima e 10% dos aliados próximos.",
                   "Heals 18% max health and 10% for nearby allies.",
                   "最大体力の18%を回復し、近くの味方も10%回復する。"},
     .recarga = 90,
     .alcance = 0},
    {.id = "ignicao",
     .nome = {"Ignição", "Ignition", "イグニッション"},
     .descricao = {"Dano verdadeiro e retardo no herói inimigo mais próximo.",
                   "True damage and a slow on the nearest enemy hero.",
                   "最も近い敵ヒーローに確定ダメージとスロウを与える。"},
     .recarga = 70,
     .alcance = 480},
    {.id = "egide",
     .nome = {"Égide", "Aegis", "イージス"},
     .descricao = {"Escudo forte por 3 s.",
                   "A strong shield for 3 s.",
                   "3秒間、強力なシールドを得る。"},
     .recarga = 90,
     .alcance = 0},
    {.id = "ceifa",
     .nome = {"Ceifa Selvagem", "Wild Reap", "ワイルドリープ"},
     .descricao = {"Dano alto na fera ou Eco mais próximo. Ideal para a selva.",
                   "Heavy damage to the nearest beast or Echo. Made for the jungle.",
                   "最も近いモンスターまたはエコーに大ダメージを与える。ジャングル向け。"},
     .recarga = 30,
     .alcance = 380},
    {.id = "arrancada",
     .nome = {"Arrancada", "Sprint", "スプリント"},
     .descricao = {"+50% de velocidade por 4 s.",
                   "+50% movement speed for 4 s.",
                   "4秒間、移動速度+50%。"},
     .recarga = 75,
     .alcance = 0},
}};

// The entries set only an id, a name and a description, so the percentages stand here purely as
// display text in three languages. Changing "+6%" in "sede" alters what players read and no
// numeric field of this table. In this file the entries are read by talento, which copies them
// into the resonances, and by the check for repeated ids. Their order has no effect on either use.
constexpr std::array<TalentoDef, 10> tabelaTalentos = {{
    {.id = "sede",
     .nome = {"Sede de Batalha", "Battle Thirst", "バトルサースト"},
     .descricao = {"+6% de roubo de vida.",
                   "+6% lifesteal.",
                   "ライフスティール+6%。"}},
    {.id = "implacavel",
     .nome = {"Implacável", "Relentless", "レレントレス"},
     .descricao = {"+8% de dano em heróis com menos de 50% de vida.",
                   "+8% damage to heroes below 50% health.",
                   "体力50%未満のヒーローへのダメージ+8%。"}},
    {.id = "inspiracao",
     .nome = {"Inspiração", "Inspiration", "インスピレーション"},
     .descricao = {"Aliados a até 600 ganham +6% de velocidade.",
                   "Allies within 600 gain +6% movement speed.",
                   "600以内の味方の移動速度+6%。"}},
    {.id = "vinculo",
     .nome = {"Vínculo", "Link", "リンク"},
     .descricao = {"Curas e escudos +12%.",
                   "Heals and shields +12%.",
                   "回復とシールド+12%。"}},
    {.id = "rastro",
     .nome = {"Rastro", "Trail", "トレイル"},
     .descricao = {"+10% de velocidade fora de combate.",
                   "+10% movement speed out of combat.",
                   "戦闘外で移動速度+10%。"}},
    {.id = "predador",
     .nome = {"Predador", "Predator", "プレデター"},
     .descricao = {"+20% de dano e +15% de ouro em feras.",
                   "+20% damage and +15% gold from beasts.",
                   "モンスターへのダメージ+20%、モンスターから得るゴールド+15%。"}},
    {.id = "vigor",
     .nome = {"Vigor", "Vigor", "ヴィガー"},
     .descricao = {"Regenera 1% da vida máxima por segundo fora de combate.",
                   "Regenerates 1% max health per second out of combat.",
                   "戦闘外で毎秒最大体力の1%を回復する。"}},
    {.id = "muralha",
     .nome = {"Muralha", "Rampart", "ランパート"},
     .descricao = {"−6% de dano recebido.",
                   "−6% damage taken.",
                   "受けるダメージ−6%。"}},
    {.id = "fluxo",
     .nome = {"Fluxo Arcano", "Arcane Flow", "アルカナフロー"},
     .descricao = {"+6% de recarga extra.",
                   "+6% extra cooldown reduction.",
                   "追加でクールダウン短縮+6%。"}},
    {.id = "catalise",
     .nome = {"Catálise", "Catalysis", "カタリシス"},
     .descricao = {"+8% de dano de habilidades.",
                   "+8% skill damage.",
                   "スキルダメージ+8%。"}},
}};

namespace {

// Fetches a talent by id while the resonance table is being compiled. Being consteval, it cannot
// be called at run time, so the plain scan costs nothing during a match. It returns the definition
// by value, which means a resonance receives its own copy of the id and texts rather than a link
// to the talent table.
consteval TalentoDef talento(std::string_view id) {
  // Reading the table here is possible only because it is constexpr and already defined above;
  // moving the talents below the resonances would break the build.
  for (const TalentoDef& t : tabelaTalentos)
    if (t.id == id) return t;
  // This throw is never carried out in a running program. Reaching it during constant evaluation
  // makes the expression invalid, so a misspelled id such as "sedde" in the table below becomes a
  // compile error at the place of the call.
  throw "unknown talent";
}

}  // namespace

// The first entry, "assalto", is what ressonanciaPorId returns for an unknown id, and it is one of
// the two with a release level of 1. Fractions in bonus are plain ratios, so 0.05 is the "+5%" of
// the text, while ataque or vida are flat amounts; number and description are separate literals
// and have to be edited together. Each resonance carries two talents, and across the five
// resonances each of the ten talents is used once.
constexpr std::array<RessonanciaDef, 5> tabelaRessonancias = {{
    {.id = "assalto",
     .nome = {"Assalto", "Assault", "アサルト"},
     .descricao = {"+12 de ataque e +6% de velocidade de ataque.",
                   "+12 attack and +6% attack speed.",
                   "攻撃力+12、攻撃速度+6%。"},
     .bonus = {.ataque = 12, .velAtaquePct = 0.06},
     .talentos = {talento("implacavel"), talento("sede")},
     .nivelLiberacao = 1},
    {.id = "arcana",
     .nome = {"Arcana", "Arcana", "アルカナ"},
     .descricao = {"+22 de poder e +5% de recarga.",
                   "+22 power and +5% cooldown reduction.",
                   "魔力+22、クールダウン短縮+5%。"},
     .bonus = {.poder = 22, .reducaoRecarga = 0.05},
     .talentos = {talento("catalise"), talento("fluxo")},
     .nivelLiberacao = 1},
    {.id = "bastiao",
     .nome = {"Bastião", "Bastion", "バスティオン"},
     .descricao = {"+260 de vida, +8 de armadura e resistência.",
                   "+260 health, +8 armor and resistance.",
                   "体力+260、物理防御と魔法防御+8。"},
     .bonus = {.vida = 260, .armadura = 8, .resistencia = 8},
     .talentos = {talento("muralha"), talento("vigor")},
     .nivelLiberacao = 3},
    {.id = "caca",
     .nome = {"Caça", "Hunt", "ハント"},
     .descricao = {"+10 de ataque e +4% de velocidade.",
                   "+10 attack and +4% movement speed.",
                   "攻撃力+10、移動速度+4%。"},
     .bonus = {.ataque = 10, .velocidadePct = 0.04},
     .talentos = {talento("predador"), talento("rastro")},
     .nivelLiberacao = 5},
    {.id = "elo",
     .nome = {"Elo", "Bond", "ボンド"},
     .descricao = {"+160 de vida e +8% de recarga.",
                   "+160 health and +8% cooldown reduction.",
                   "体力+160、クールダウン短縮+8%。"},
     .bonus = {.vida = 160, .reducaoRecarga = 0.08},
     .talentos = {talento("vinculo"), talento("inspiracao")},
     .nivelLiberacao = 7},
}};

namespace {

// Ids sorted for binary search, each with its table position; built at compile time.
template <std::size_t N>
using Indice = std::array<std::pair<std::string_view, int>, N>;

// Makes the sorted index of a table whose entries have an id. Sorting pairs instead of the table
// itself leaves the original order intact, which matters because positions and the first entry
// have a meaning of their own. For the spells the result runs from {"arrancada", 5} through
// {"ceifa", 4} and {"egide", 3} to {"salto", 0}. The views in the pairs refer to the ids in the
// table, so no characters are copied.
template <class Def, std::size_t N>
consteval Indice<N> indexar(const std::array<Def, N>& tabela) {
  // The length is the table's own N, so each position gets filled by the loop and no blank pair is
  // left to disturb the sort.
  Indice<N> indice{};
  // The position has to be recorded before sorting, since afterwards the place of a pair in the
  // index no longer says where its entry stands in the table.
  for (std::size_t i = 0; i < N; ++i) indice[i] = {tabela[i].id, static_cast<int>(i)};
  // Pairs compare by their first member and then by the second, so the ids come out in ascending
  // order, as procurar needs, and equal ids would end up side by side, as idsUnicos needs. Both
  // functions depend on this step; an index filled in any other way must keep the same order.
  std::sort(indice.begin(), indice.end());
  return indice;
}

// Reports whether the ids in an index are all different. Comparing neighbours is enough because
// indexar has sorted them: two equal ids cannot be separated by a different one. Given an unsorted
// index, it could miss a repetition.
template <std::size_t N>
consteval bool idsUnicos(const Indice<N>& indice) {
  // Starting at 1 gives each step a left neighbour to compare with. A table with no entry or a
  // single one skips the loop and counts as unique.
  for (std::size_t i = 1; i < N; ++i)
    if (indice[i - 1].first == indice[i].first) return false;
  return true;
}

// Binary search in an index made by indexar, giving the position in the original table or -1 when
// the id is unknown. With the resonances, "caca" is found at place 3 of the index and gives 3,
// while "arcana" is at place 0 and gives 1, its place in the table. The function is constexpr and
// not consteval because it serves both the recipe check at compile time and the spell and
// resonance lookups at run time.
template <std::size_t N>
constexpr int procurar(const Indice<N>& indice, std::string_view id) {
  // The comparison takes a pair on the left and a bare id on the right, so no pair has to be made
  // up for the search. It must order by id exactly as the sort did; a different rule, such as
  // ignoring case, would make the search miss entries that are present.
  const auto it = std::lower_bound(indice.begin(), indice.end(), id,
                                   [](const auto& e, std::string_view v) { return e.first < v; });
  // lower_bound gives the first id that is not less than the wanted one, which is not yet a match.
  // Looking for "bravo" among the resonances stops at "caca", and the equality test turns that
  // into -1. An id after "elo" gives the end iterator, so the end test has to come first, before
  // the iterator is read.
  return it != indice.end() && it->first == id ? it->second : -1;
}

// This sorted index of items serves only the compile-time checks below; the lookups during a match
// use slotsItens. The 47 must equal the length of tabelaItens, and a mismatch does not compile
// because the two array types differ.
constexpr Indice<47> indiceItens = indexar(tabelaItens);

// The item lookup runs many times a step (bots' purchases, the heroes' bonuses), so the items'
// ids also fill an open-addressing table made at compile time: slot FNV-1a(id) mod 128, or the
// next free one; a lookup compares the id with the items from its slot to the first empty one.
constexpr std::size_t kSlotsItens = 128;

// Hashes an id one byte at a time with 32-bit FNV-1a. Building the table and searching it both
// call this function, so a change to it moves the stored items and the searches together. Unsigned
// arithmetic wraps around at 2^32, which the algorithm relies on, and the same id gives the same
// value on every platform. As the slot is taken modulo 128, only the lowest seven bits of the
// result decide it; for "fio_cobre" they give slot 91.
constexpr std::uint32_t espalhar(std::string_view id) {
  // This is the standard FNV starting value for 32 bits. Its lowest seven bits are 69, the value
  // from which each slot calculation sets out.
  std::uint32_t h = 2166136261u;
  // The byte is mixed in before the multiplication, which is what distinguishes FNV-1a from FNV-1.
  // The cast to unsigned char matters for bytes above 127: where char is signed, such a byte would
  // widen to a negative number and flip the upper bits, so the hash would depend on the platform.
  for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Fills the slots by putting each item's table position in the first free slot at or after its
// hash slot. The lambda runs during compilation because the result is constexpr, so there is no
// start-up cost and no initialisation order to think about. Nothing removes an item later, and
// procurarItem depends on that: an emptied slot in the middle of a run would hide the items stored
// behind it.
constexpr auto slotsItens = [] {
  // One signed byte per slot is enough for positions up to 127 and still leaves room for the empty
  // mark. With 128 slots the assertion below allows at most 63 items, so a position fits; raising
  // the slot count far enough to admit more than 128 items would need a wider type here.
  std::array<std::int8_t, kSlotsItens> slots{};
  // Empty slots are marked -1 because 0 is a valid position, that of "passos_eter". Left at the
  // zeros of the initialisation, each slot would look occupied and the search for a free one would
  // not end.
  slots.fill(-1);
  // Items go in by ascending position, so when two ids want the same slot the one earlier in the
  // table gets it and the later one moves on. That affects only the number of steps in a lookup,
  // not its result.
  for (std::size_t i = 0; i < tabelaItens.size(); ++i) {
    // From the hash slot the search for a free place moves one slot at a time and wraps from 127
    // to 0. An id whose slot is 126 while 126 and 127 are taken is thus tried at 0 next. There are
    // more slots than items, so a free one exists. procurarItem must follow the same path with the
    // same step, or it would stop at an empty slot before reaching the item.
    std::size_t k = espalhar(tabelaItens[i].id) % kSlotsItens;
    while (slots[k] >= 0) k = (k + 1) % kSlotsItens;
    // Only the position is stored, not the id or its hash, which is why a lookup goes back to
    // tabelaItens to compare the ids.
    slots[k] = static_cast<std::int8_t>(i);
  }
  return slots;
}();
// With 47 items the limit of 64 holds. Beyond speed, empty slots are what ends the loop in
// procurarItem for an unknown id; a completely full table would keep it going round for ever. When
// the item table grows to 64 entries, the slot count has to be raised.
static_assert(tabelaItens.size() < kSlotsItens / 2);  // so a lookup meets an empty slot soon

// Gives the table position of an item id, or -1 if no item has it. The result equals that of a
// binary search in the sorted index, but a lookup usually touches just a few slots, as fewer than
// half are occupied. It works on constant data and allocates nothing, so it may be called from
// several threads at once.
int procurarItem(std::string_view id) {
  // The walk begins at the id's hash slot and follows the steps used when the slots were filled.
  // An empty slot proves the id absent, because an item with that hash would have been placed
  // there at the latest. The condition is tested before the body, so the -1 mark is not used as an
  // index.
  for (std::size_t k = espalhar(id) % kSlotsItens; slotsItens[k] >= 0; k = (k + 1) % kSlotsItens) {
    const int i = slotsItens[k];
    // Different ids can share a slot or be pushed into each other's run, so an occupied slot
    // proves nothing until the full ids are compared. On a difference the walk goes on with the
    // next slot instead of giving up.
    if (tabelaItens[static_cast<std::size_t>(i)].id == id) return i;
  }
  // Reached when the run ends at an empty slot without a match. Callers have to test for a
  // negative number before using the result as an index.
  return -1;
}

// Spells and resonances are few, so a sorted index and binary search serve their run-time lookups.
// Each table has its own index, and ids therefore need to be unique only within their table.
constexpr Indice<6> indiceCentelhas = indexar(tabelaCentelhas);
constexpr Indice<5> indiceRessonancias = indexar(tabelaRessonancias);

// A repeated id would leave one of its entries unreachable by id, so it stops the build instead.
// The check covers all four tables; the talents have no index of their own, since they are not
// looked up at run time here, and one is made just for this line.
static_assert(idsUnicos(indiceItens) && idsUnicos(indiceCentelhas) && idsUnicos(indiceRessonancias) &&
              idsUnicos(indexar(tabelaTalentos)));

// Every recipe component is an item of the table.
consteval bool receitasValidas() {
  // Goes through each component of each item and looks it up in the sorted index. An item without
  // components passes, as it has nothing to test. A component may be listed twice, as
  // "cetro_estelar" does with "pergaminho_eco", because each mention is checked separately. The
  // test is about existence alone: it reads neither the componente flag nor the prices.
  for (const ItemDef& item : tabelaItens)
    for (std::string_view peca : item.pecas)
      if (procurar(indiceItens, peca) < 0) return false;
  return true;
}
// Makes a misspelled component id a compile error, so code that follows a recipe with itemPorId
// gets an entry for each component of a table item.
static_assert(receitasValidas());

// Finds where the items with actives begin, by taking the first position whose ativo is set. That
// number separates the two groups only while these items stand together at the end of the table,
// as positions 41 to 46 do now. An active given to an item further up would lower the boundary to
// that item and move all those behind it to the far side.
consteval int primeiroComAtivo() {
  // The scan has to run from the front, since the lowest position with an active is the boundary
  // wanted. It passes over 0 to 40 and stops at 41, "ampulheta_veu".
  for (std::size_t i = 0; i < tabelaItens.size(); ++i)
    if (tabelaItens[i].ativo) return static_cast<int>(i);
  // Without any active item the boundary is the table's length, so the count would cover the whole
  // table.
  return static_cast<int>(tabelaItens.size());
}

}  // namespace

// Returns a pointer into the constant table, valid for the whole run and not to be freed. An
// unknown id gives nullptr and not a substitute item, unlike the spell and resonance lookups
// below, so callers must test the result.
const ItemDef* itemPorId(std::string_view id) {
  const int i = procurarItem(id);
  // The sign is tested before indexing, because -1 would turn into a huge unsigned index.
  return i < 0 ? nullptr : &tabelaItens[i];
}

// Gives the place in the table, for instance 26 for "fio_cobre", and -1 for an unknown id. Since
// the table is grouped by rule set, the number can be compared with itensAntes200: "ampulheta_veu"
// is at 41, the first position not below that limit. Reordering the items changes these numbers
// for everyone who uses them.
int posicaoItem(std::string_view id) { return procurarItem(id); }

// Gives a usable spell for any id: an unknown one falls back to the first entry, "salto". The
// result therefore does not tell whether the id was known; posicaoCentelha does, by returning -1.
// The reference is to the constant table and stays valid for the whole run.
const CentelhaDef& centelhaPorId(std::string_view id) {
  const int i = procurar(indiceCentelhas, id);
  // The index yields positions in the original table, so 0 here means the table's first entry and
  // not the first id in alphabetical order, which would be "arrancada".
  return tabelaCentelhas[i < 0 ? 0 : i];
}

// Keeps the -1 for an unknown id instead of falling back, so position 0 here really means "salto".
int posicaoCentelha(std::string_view id) { return procurar(indiceCentelhas, id); }

// Works like the spell lookup, with "assalto" as the substitute for an unknown id. A caller that
// must tell a wrong id from a real choice of "assalto" can compare the id of the returned entry
// with the one it asked for.
const RessonanciaDef& ressonanciaPorId(std::string_view id) {
  const int i = procurar(indiceRessonancias, id);
  return tabelaRessonancias[i < 0 ? 0 : i];
}

// The number of items that stand before the first one with an active, 41 with the present table.
// Positions below it are the ones on offer without rule set 200, subject to the other rules for
// each range. The value is worked out at compile time, so it follows the table when an item is
// inserted before the actives and costs nothing to ask for.
int itensAntes200() { return primeiroComAtivo(); }

}  // namespace itens
