/*
 * Holds the quick-chat phrases in three languages and gives two ways to reach them. A phrase is
 * found by its id with a scan of the table, which yields a pointer to the table's own row. The two
 * lists hold copies of the rows, split by whether the group is "escolha", and are built on first
 * request.
 */
#include "dados/chat.hpp"

namespace chat {

// The header's extern declaration gives this constant external linkage. A row added here needs the
// size 23 raised in both places.
constexpr std::array<FraseRapida, 23> tabelaFrases = {{
    {"vamos_juntos", {"Vamos juntos!", "Let’s group up!", "まとまって行こう！"}, "time"},
    {"a_caminho", {"Estou a caminho", "On my way", "向かってる"}, "time"},
    {"foco_heroi", {"Foco no herói marcado", "Focus the marked hero", "マークした敵を集中攻撃"}, "time"},
    {"foco_torre", {"Vamos na torre", "Push the tower", "タワーを攻めよう"}, "time"},
    {"objetivo", {"Objetivo em breve, preparem-se", "Objective soon, get ready", "もうすぐ目標、準備して"}, "time"},
    {"recuem", {"Recuem, estamos em desvantagem", "Fall back, we’re outnumbered", "下がって、不利だ"}, "time"},
    {"cuidado_sumiu", {"Cuidado: inimigo sumiu do mapa", "Careful: enemy missing", "注意：敵が見えない"}, "time"},
    {"espera", {"Espera, ainda não", "Wait, not yet", "待って、まだ"}, "time"},
    {"sem_vida", {"Vida baixa, vou voltar", "Low health, heading back", "体力が少ない、戻る"}, "time"},
    {"preciso_ajuda", {"Preciso de ajuda aqui", "I need help here", "ここに助けが欲しい"}, "time"},
    {"bom_jogo", {"Bom jogo!", "Good game!", "ナイスゲーム！"}, "elogio"},
    {"boa_jogada", {"Boa jogada!", "Nice play!", "ナイスプレー！"}, "elogio"},
    {"obrigado", {"Obrigado!", "Thanks!", "ありがとう！"}, "elogio"},
    {"desculpa", {"Foi mal!", "My bad!", "ごめん！"}, "elogio"},
    {"boa_sorte", {"Boa sorte, divirtam-se!", "Good luck, have fun!", "よろしく、楽しもう！"}, "elogio"},
    {"vou_topo", {"Vou na rota de cima", "I’ll go top", "上レーンに行く"}, "escolha"},
    {"vou_meio", {"Vou no meio", "I’ll go mid", "ミッドに行く"}, "escolha"},
    {"vou_base", {"Vou na rota de baixo", "I’ll go bottom", "ボットに行く"}, "escolha"},
    {"vou_selva", {"Vou na selva", "I’ll jungle", "ジャングルに行く"}, "escolha"},
    {"vou_suporte", {"Vou de suporte", "I’ll support", "サポートをやる"}, "escolha"},
    {"qualquer_rota", {"Jogo em qualquer rota", "I can play any role", "どこでもいける"}, "escolha"},
    {"precisa_frente", {"Precisamos de linha de frente", "We need a frontliner", "前衛が必要"}, "escolha"},
    {"pode_trocar", {"Posso trocar, sem problema", "Happy to swap", "交代してもいいよ"}, "escolha"},
}};

namespace {

// Passing false keeps the "time" and "elogio" rows together, 10 + 5 = 15; passing true keeps the 8
// "escolha" rows.
std::vector<FraseRapida> doGrupo(bool escolha) {
  std::vector<FraseRapida> v;
  for (const FraseRapida& f : tabelaFrases)
    if ((f.grupo == "escolha") == escolha) v.push_back(f);
  return v;
}

}  // namespace

const FraseRapida* fraseRapida(std::string_view id) {
  for (const FraseRapida& f : tabelaFrases)
    if (f.id == id) return &f;
  // Callers must handle null, the result for an id that matches no row exactly, including one that
  // differs only in case.
  return nullptr;
}

const std::vector<FraseRapida>& frasesDaPartida() {
  // Initialised once, even with concurrent first calls, so the returned reference stays valid
  // until the program exits.
  static const std::vector<FraseRapida> frases = doGrupo(false);
  return frases;
}

const std::vector<FraseRapida>& frasesDaEscolha() {
  static const std::vector<FraseRapida> frases = doGrupo(true);
  return frases;
}

}  // namespace chat
