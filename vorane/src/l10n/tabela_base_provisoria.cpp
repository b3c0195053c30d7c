// STAND-IN, to be deleted when the real built-in table (tabela_base_1/2/3.cpp) lands.
// A few rows of the built-in text table, so the texts code and its tests build before the
// full table exists.
#include "src/l10n/tabela_base.hpp"

namespace l10n {
namespace {

// Each row fills a `LinhaTexto` by position: key, Portuguese, English, Japanese. Swapping two
// texts still compiles and shows the wrong language. A key should appear once across the three
// arrays, because `TabelaTextos::por` keeps the first position of a repeated key but overwrites
// its texts with the later row. The fields are views into string literals, which last for the
// whole program, so nothing here needs freeing.
constexpr LinhaTexto parte1[] = {
    {"voltar", "Voltar", "Back", "戻る"},
    {"fechar", "Fechar", "Close", "閉じる"},
    {"cancelar", "Cancelar", "Cancel", "キャンセル"},
    {"confirmar", "Confirmar", "Confirm", "確認"},
    {"carregando", "Carregando…", "Loading…", "読み込み中…"},
    {"tentar_de_novo", "Tentar de novo", "Try again", "もう一度"},
    {"sem_rede_texto", "Sem conexão com o servidor. Confira a internet e tente de novo.", "Can't reach the server. Check your internet and try again.", "サーバーに接続できません。通信を確認してもう一度お試しください。"},
    {"idioma_aparelho", "Idioma do aparelho", "Device language", "端末の言語"},
    {"m_lumens", "Lumens", "Lumens", "ルーメン"},
    {"m_prismas", "Prismas", "Prisms", "プリズム"},
    {"mostrar_senha", "Mostrar senha", "Show password", "パスワードを表示"},
    {"ocultar_senha", "Ocultar senha", "Hide password", "パスワードを隠す"},
    {"nome_jogo", "Vorane: Zelvância", "Vorane: Zelvance", "ヴォレーン：ゼルヴァンス"},
    {"subtitulo_logo", "Zelvância", "Zelvance", "ゼルヴァンス"},
};

// Rows starting with "e_" are reached through `Textos::erro`, which puts that prefix before an
// error code: "sem_rede" finds "e_sem_rede". "e_generico" must stay, as `erro` uses it for a code
// that has no row in the table. `erro` passes no values, so the rows with {x} need `Textos::t`
// with a value for x; without one the braces remain in the visible text.
constexpr LinhaTexto parte2[] = {
    {"e_generico", "Algo deu errado. Tente de novo.", "Something went wrong. Try again.", "エラーが発生しました。もう一度お試しください。"},
    {"e_erro", "Algo deu errado. Tente de novo.", "Something went wrong. Try again.", "エラーが発生しました。もう一度お試しください。"},
    {"e_erro_interno", "O servidor teve um problema. Tente de novo em instantes.", "The server had a problem. Try again shortly.", "サーバーで問題が発生しました。しばらくしてお試しください。"},
    {"e_sem_rede", "Sem conexão com o servidor.", "Can't reach the server.", "サーバーに接続できません。"},
    {"e_tente_de_novo", "Tente de novo em instantes.", "Try again shortly.", "しばらくしてお試しください。"},
    {"e_muitas_tentativas", "Muitas tentativas. Espere um pouco.", "Too many attempts. Wait a little.", "試行回数が多すぎます。少し待ってください。"},
    {"e_sessao_invalida", "Sua sessão terminou. Entre de novo.", "Your session ended. Sign in again.", "セッションが終了しました。再ログインしてください。"},
    {"e_sessao_alterada", "A conta mudou durante esta ação. Tente de novo.", "The account changed during this action. Try again.", "操作中にアカウントが変更されました。もう一度お試しください。"},
    {"e_servidor_indisponivel", "Sem servidor de partida agora. Aguarde uma vaga e tente novamente.", "No match server available now. Wait for a slot and try again.", "現在試合サーバーが利用できません。空きを待って再試行してください。"},
    {"e_servidor_cheio", "O servidor está cheio. Você entrou na fila.", "The server is full. You're in line.", "サーバーが混雑しています。順番待ちです。"},
    {"e_servidor_manutencao", "Estamos em manutenção. Volte em alguns minutos.", "We're under maintenance. Come back in a few minutes.", "メンテナンス中です。数分後にお試しください。"},
    {"e_desktop_fila_atualizando", "O pareamento por entrada ainda não está disponível neste servidor. Você pode jogar o treino offline.", "Input-based matchmaking is unavailable on this server. Offline training is available.", "このサーバーでは入力別マッチングは現在利用できません。オフライン練習をプレイできます。"},
    {"e_grupo_membro_offline_x", "{x} está fora do jogo agora. A busca começa quando voltar.", "{x} is not in the game right now. Search starts when they are back.", "{x}さんは今ゲームにいません。戻ったら検索を始められます。"},
    {"e_grupo_nao_pronto_x", "{x} ainda não marcou Pronto.", "{x} has not marked Ready yet.", "{x}さんがまだ準備完了を押していません。"},
    {"e_confirmacao_obrigatoria", "Confirme para excluir.", "Confirm to delete.", "削除の確認が必要です。"},
    {"cp_conexao_local", "Partida local", "Local match", "ローカル試合"},
    {"dica_5", "Treine contra bots quando quiser.", "Train against bots any time.", "いつでもボットと練習できます。"},
    {"sem_rede_treino", "Sem rede: jogue o treino.", "No network: play training.", "通信なし：練習をプレイ。"},
    {"servidores_cheios_modos", "Servidores cheios. Tente outro modo.", "Servers are full. Try another mode.", "サーバーが満員です。別のモードをお試しください。"},
};

// Placeholder names must be the same in all three languages, since callers pass one set of values:
// "{h}h {m}min" with h=2 and m=5 gives "2h 5min". The English names also decide which downloaded
// translations `I18nCentral::_aceitarPacote` keeps. The "qualidade_" and "graf_" keys are named in
// the list behind `Textos::chavePerfilGrafico`; a row renamed only here would make the key itself
// appear on screen.
constexpr LinhaTexto parte3[] = {
    {"maior_liga", "Melhor liga", "Best league", "最高リーグ"},
    {"tempo_hm", "{h}h {m}min", "{h}h {m}m", "{h}時間{m}分"},
    {"fila_estimativa", "~{n} min", "About {n} min", "あと約{n}分"},
    {"rm_segundos", "{s} s", "{s}s", "{s}秒"},
    {"recarga_x", "Recarga {s} s", "Cooldown {s} s", "CT {s}秒"},
    {"dias_restantes", "{n} dias restantes", "{n} days left", "残り{n}日"},
    {"possui_x_de_y", "{a} de {b}", "{a} of {b}", "{a}/{b}"},
    {"foto_progresso", "Enviando: {n}%", "Uploading: {n}%", "送信中：{n}%"},
    {"treino_explica", "Jogue contra bots.", "Play against bots.", "ボットと対戦します。"},
    {"mobile_treino", "Treino", "Training", "練習"},
    {"wk_sem_recompensa", "Sem recompensa", "No reward", "報酬なし"},
    {"wk_f3_r", "Sim, no treino.", "Yes, in training.", "はい、練習で。"},
    {"qualidade_0", "Baixa", "Low", "低"},
    {"qualidade_1", "Média", "Medium", "中"},
    {"qualidade_2", "Alta", "High", "高"},
    {"qualidade_3", "Automática", "Automatic", "自動"},
    {"graf_ultra", "Ultra", "Ultra", "ウルトラ"},
    {"graf_personalizado", "Personalizado", "Custom", "カスタム"},
};

}  // namespace

// A const at namespace scope is private to its source file by default. The extern declarations in
// the included header give these three external linkage, which `Textos::_tabelaBase` needs to link
// against them.
const std::span<const LinhaTexto> tabelaBaseParte1{parte1};
// The span takes its length from the array, so adding a row needs no count elsewhere.
const std::span<const LinhaTexto> tabelaBaseParte2{parte2};
// `_tabelaBase` reads part 1, then 2, then 3, so moving a row between parts changes its place in
// the table's order.
const std::span<const LinhaTexto> tabelaBaseParte3{parte3};

}  // namespace l10n
