/*
 * Holds the account texts in a constant table and looks them up by key and language. The first
 * lookup copies the table into a hash; `t` then finds the row, takes the column `_indice` picks
 * and lets `preencher` put the caller's values into the placeholders. The column order pt, en, ja
 * is shared by the row type, the hash and `_indice`, so the three must change together.
 */
#include "src/conta_jogo/textos_conta.hpp"

#include <QHash>

namespace {

// One row of the table as UTF-8 literals. The rows are filled by position, so the order of the
// members decides which language a text lands in.
struct Linha {
  const char* chave;
  const char* pt;
  const char* en;
  const char* ja;
};

// Keys must be unique: with a repeated key the hash keeps the later row, while `chaves` lists
// both. The three texts of a row need the same placeholder names, because the caller passes one
// set of values whatever the language; a name spelled differently in one of them would show its
// braces there. A row with a text left out still compiles and gives an empty string for that
// language.
constexpr Linha tabela[] = {
    {"conta", "Conta", "Account", "アカウント"},
    {"convidado", "Convidado", "Guest", "ゲスト"},
    {"jogando_convidado", "Jogando como convidado", "Playing as a guest", "ゲストでプレイ中"},
    {"salvo_as", "Salvo neste aparelho às {h}", "Saved on this device at {h}", "この端末に {h} 保存"},
    {"vincular_conta", "Vincular conta", "Link account", "アカウント連携"},
    {"salvar_com", "Salvar com {p}", "Save with {p}", "{p}で保存"},
    {"email", "E-mail", "Email", "メール"},
    {"ja_tenho_conta", "Já tenho conta · Entrar", "I have an account · Sign in", "アカウントにログイン"},
    {"conta_vinculada", "Conta vinculada", "Linked account", "連携済みアカウント"},
    {"entra_com", "Entra com {p}", "Signs in with {p}", "{p}でログイン"},
    {"trocar_conta", "Trocar de conta", "Switch account", "アカウント切替"},
    {"sair", "Sair", "Sign out", "ログアウト"},
    {"adicionar_login", "Adicionar forma de entrar", "Add a sign-in method", "ログイン方法を追加"},
    {"entrar_titulo", "Entrar numa conta", "Sign in to an account", "アカウントにログイン"},
    {"entrar_com", "Entrar com {p}", "Sign in with {p}", "{p}でログイン"},
    {"senha", "Senha", "Password", "パスワード"},
    {"mostrar_senha", "Mostrar senha", "Show password", "パスワードを表示"},
    {"ocultar_senha", "Ocultar senha", "Hide password", "パスワードを隠す"},
    {"esqueci_senha", "Esqueci a senha", "Forgot password", "パスワードを忘れた"},
    {"ver_conta", "Ver conta", "View account", "アカウントを見る"},
    {"previa_titulo", "Esta conta já existe", "This account already exists", "このアカウントは既にあります"},
    {"neste_aparelho", "Neste aparelho", "On this device", "この端末"},
    {"conta_de", "Conta {p}", "{p} account", "{p}アカウント"},
    {"nivel", "Nível {nivel}", "Level {nivel}", "レベル {nivel}"},
    {"desde", "Desde {d}", "Since {d}", "{d}から"},
    {"usar_conta", "Jogar com a conta", "Play with the account", "アカウントで遊ぶ"},
    {"ficar_aqui", "Ficar com o progresso daqui", "Keep this device's progress", "この端末の進行状況を使う"},
    {"confirmar_troca", "Confirmar e entrar", "Confirm and sign in", "確認してログイン"},
    {"trocou_ok", "Bem-vindo de volta, {n}!", "Welcome back, {n}!", "おかえりなさい、{n}！"},
    {"credenciais_invalidas", "E-mail ou senha incorretos.", "Wrong email or password.", "メールまたはパスワードが違います。"},
    {"voltar_convidado", "Voltar a ele", "Return to it", "戻る"},
    {"continuar_convidado", "Continuar como convidado", "Continue as guest", "ゲストで続ける"},
    {"sair_convidado_titulo", "Sair sem vincular?", "Sign out without linking?", "連携せずにログアウト？"},
    {"vincular_antes", "Vincular antes", "Link first", "先に連携"},
    {"sair_mesmo", "Sair mesmo assim", "Sign out anyway", "このままログアウト"},
    {"lembrete_titulo", "Guarde sua conquista!", "Keep what you earned!", "成果を守ろう！"},
    {"lembrete_faixa", "Salve seu progresso", "Save your progress", "進行状況を保存"},
    {"agora_nao", "Agora não", "Not now", "今はしない"},
    {"cancelar", "Cancelar", "Cancel", "キャンセル"},
    {"fechar", "Fechar", "Close", "閉じる"},
    {"so_neste_aparelho", "Progresso salvo só neste aparelho", "Progress saved on this device only",
     "進行状況はこの端末にのみ保存されています"},
    {"vincule_txt", "Vincule uma conta para nunca perder o progresso ao trocar de celular.",
     "Link an account so you never lose progress when you change phones.",
     "アカウントを連携すれば、機種変更しても進行状況を失いません。"},
    {"entrar_txt", "Você verá a conta antes de trocar. Nada se perde sem a sua confirmação.",
     "You will see the account before switching. Nothing is lost unless you confirm.",
     "切り替える前にアカウントを確認できます。確認しない限り何も失われません。"},
    {"escolha_txt", "Escolha com qual progresso jogar agora. O outro continua salvo.",
     "Choose which progress to play now. The other one stays saved.",
     "今プレイする進行状況を選んでください。もう一方は保存されたままです。"},
    {"convidado_guardado_txt",
     "Seu progresso de convidado não é apagado: ele fica salvo e você pode voltar a ele em Perfil › Conta.",
     "Your guest progress is not deleted: it stays saved and you can return to it in Profile › Account.",
     "ゲストの進行状況は削除されません。保存されたままで、プロフィール › アカウントから戻れます。"},
    {"ficar_dica", "Para salvar este progresso, vincule outra forma de entrar (outro Google, Apple, Facebook ou e-mail).",
     "To save this progress, link a different sign-in (another Google, Apple, Facebook or email).",
     "この進行状況を保存するには、別のログイン方法（別のGoogle、Apple、Facebook、メール）を連携してください。"},
    {"vinculado_ok", "Pronto! Seu progresso está salvo na sua conta {p}.", "Done! Your progress is saved to your {p} account.",
     "完了！進行状況は{p}アカウントに保存されました。"},
    {"ja_nessa_conta", "Você já está nesta conta.", "You are already in this account.", "すでにこのアカウントです。"},
    {"sem_conta", "Esta forma de entrar ainda não tem conta neste jogo. Para criar uma conta nova com ela, saia primeiro.",
     "This sign-in has no account in this game yet. To create a new account with it, sign out first.",
     "このログイン方法にはまだこのゲームのアカウントがありません。新しく作成するには、先にログアウトしてください。"},
    {"erro_generico", "Não deu certo. Tente de novo.", "That did not work. Please try again.",
     "うまくいきませんでした。もう一度お試しください。"},
    {"atualize_app", "Atualize o jogo para trocar de conta aqui.", "Update the game to switch accounts here.",
     "ここでアカウントを切り替えるには、ゲームを更新してください。"},
    {"convidado_guardado", "Progresso de convidado salvo", "Saved guest progress", "保存されたゲストの進行状況"},
    {"volta_expirou", "Esse progresso de convidado não pode mais ser aberto aqui.",
     "That guest progress can no longer be opened here.", "そのゲストの進行状況はここでは開けなくなりました。"},
    {"volta_indisponivel", "Não foi possível salvar o progresso de convidado neste aparelho. Tente de novo.",
     "Guest progress could not be saved on this device. Try again.",
     "この端末にゲストの進行状況を保存できませんでした。もう一度お試しください。"},
    {"previa_indisponivel", "A prévia da conta não está disponível. Tente mais tarde.",
     "The account preview is unavailable. Try again later.", "アカウントのプレビューは利用できません。後でもう一度お試しください。"},
    {"sair_convidado_txt",
     "Seu progresso fica salvo neste aparelho para você continuar depois. Para mantê-lo ao trocar de celular, vincule uma conta.",
     "Your progress stays saved on this device so you can continue later. To keep it when changing phones, link an account.",
     "進行状況はこの端末に保存されるので、後で続けられます。機種変更しても残すには、アカウントを連携してください。"},
    {"lembrete_txt", "Você já foi longe. Vincule uma conta para não perder nada se trocar de celular.",
     "You have come far. Link an account so you lose nothing if you change phones.",
     "ここまで来ましたね。アカウントを連携すれば、機種変更しても何も失いません。"},
};

// Built once, on the first call, and thread-safe as a function-local static. Nothing changes the
// map afterwards, so the reference and the iterators taken from it stay valid across calls.
const QHash<QString, std::array<QString, 3>>& indice() {
  static const QHash<QString, std::array<QString, 3>> mapa = [] {
    QHash<QString, std::array<QString, 3>> m;
    for (const Linha& l : tabela)
      m.insert(QString::fromUtf8(l.chave), {QString::fromUtf8(l.pt), QString::fromUtf8(l.en), QString::fromUtf8(l.ja)});
    return m;
  }();
  return mapa;
}

// Accepts letters and digits of any script, not just ASCII. A space, a hyphen or another brace
// ends a name, so ordinary text between braces is left alone.
bool caractereDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Fills every "{name}" that `vars` gives, in one pass over the template.
QString preencher(const QString& modelo, const TextosConta::Vars& vars) {
  // Without values the template comes back as it is, placeholders included.
  if (vars.empty()) return modelo;
  QString r;
  r.reserve(modelo.size());
  qsizetype i = 0;
  while (i < modelo.size()) {
    const QChar c = modelo[i];
    if (c == u'{') {
      // `j` runs to the first character that cannot belong to a name. For "{p}で保存" with i = 0 it
      // stops at 2, on the closing brace; the name is the one character at position 1, and the
      // scan goes on at position 3.
      qsizetype j = i + 1;
      while (j < modelo.size() && caractereDeNome(modelo[j])) ++j;
      // The length test comes first because `j` may have reached the end, as with an unclosed
      // "{p". The second test turns down an empty "{}".
      if (j < modelo.size() && j > i + 1 && modelo[j] == u'}') {
        // A view into `modelo`, which is not changed during the loop, so the name is compared
        // without copying it.
        const QStringView nome = QStringView(modelo).sliced(i + 1, j - i - 1);
        // With the same name given twice, the first pair wins.
        const auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.first == nome; });
        if (it != vars.end()) {
          r += it->second;
          i = j + 1;
          continue;
        }
      }
    }
    // An ordinary character, or a brace that opened no known placeholder. Only that brace is
    // copied and the scan resumes right behind it, so "{{p}" with p = "X" still becomes "{X".
    r += c;
    ++i;
  }
  return r;
}

}  // namespace

// Lower-casing and testing only the start lets "pt-BR", "PT" and "pt_PT" all give 0. An empty or
// unknown code gives 1. The result stays within 0..2, which `t` relies on when it indexes the row
// without a check.
int TextosConta::_indice(const QString& idioma) {
  const QString l = idioma.toLower();
  if (l.startsWith(QLatin1String("pt"))) return 0;
  if (l.startsWith(QLatin1String("ja"))) return 2;
  return 1;
}

QString TextosConta::t(const QString& chave, const QString& idioma, const Vars& vars) {
  const auto it = indice().constFind(chave);
  // An unknown key is returned before any filling, so `vars` has no effect on it and the missing
  // text is visible on screen by its key.
  if (it == indice().constEnd()) return chave;
  return preencher((*it)[static_cast<std::size_t>(_indice(idioma))], vars);
}

// Gives a copy of the row with its placeholders unfilled.
std::optional<std::array<QString, 3>> TextosConta::cru(const QString& chave) {
  const auto it = indice().constFind(chave);
  if (it == indice().constEnd()) return std::nullopt;
  return *it;
}

// Walks the table and not the hash, because QHash has no defined order.
std::vector<QString> TextosConta::chaves() {
  std::vector<QString> r;
  for (const Linha& l : tabela) r.push_back(QString::fromUtf8(l.chave));
  return r;
}

// The comparison is exact and case-sensitive, so "EMAIL" comes back unchanged. The name does not
// depend on the language: the three e-mail ids give "E-mail" in English and Japanese texts too.
QString nomeProvedor(const QString& metodo) {
  if (metodo == QLatin1String("google")) return QStringLiteral("Google");
  if (metodo == QLatin1String("apple")) return QStringLiteral("Apple");
  if (metodo == QLatin1String("facebook")) return QStringLiteral("Facebook");
  if (metodo == QLatin1String("email") || metodo == QLatin1String("senha") || metodo == QLatin1String("password"))
    return QStringLiteral("E-mail");
  return metodo;
}
